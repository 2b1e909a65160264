// The linear inductor. Its current is an unknown, whose equation is v = d(flux)/dt with
//
//     flux = L i + the sum of M i' over the inductors that it is coupled to.
#pragma once

#include <vector>

#include "devices/common/device_kit.h"

namespace zarel {

struct InductorInstance : DeviceInstance {
    using Model = DeviceModel;

    enum Slot { Flux, Voltage, SlotCount };

    // The share of another inductor's current in this one's flux.
    struct Coupling {
        const InductorInstance* other;
        double inductance;       // H
        SparseElement* element;  // in this one's equation, at the other's current
    };

    Param<double> inductance;  // H
    Param<double> ic;          // initial current, A

    int branch = 0;
    IncidenceElements incidence;
    SparseElement* impedance = nullptr;
    std::vector<Coupling> couplings;  // entered by the mutual inductances, which are prepared after the inductors
};

ErrorCode INDprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);
ErrorCode INDloadMatrix(ModelList& models, SimCircuit& ckt);
ErrorCode INDloadPz(ModelList& models, SimCircuit& ckt, Complex s);

extern const DeviceType inductorType;

}  // namespace zarel
