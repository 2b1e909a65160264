// The linear capacitor. Its value is given, or follows from the area and the perimeter that are drawn.
#pragma once

#include "devices/common/device_kit.h"

namespace zarel {

struct CapacitorModel : DeviceModel {
    Param<double> cj{0};       // bottom capacitance, F/m^2
    Param<double> cjsw{0};     // sidewall capacitance, F/m
    Param<double> defw{1e-5};  // width of an instance without one, m
    Param<double> narrow{0};   // by how much length and width fall short of the drawn ones, m
};

struct CapacitorInstance : DeviceInstance {
    using Model = CapacitorModel;

    enum Slot { Charge, Current, SlotCount };

    Param<double> capacitance;  // F
    Param<double> ic;           // initial voltage, V
    Param<double> width;        // m
    Param<double> length;       // m

    ConductanceElements elements;
};

ErrorCode CAPprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);
ErrorCode CAPupdateTemp(ModelList& models, SimCircuit& ckt);
void CAPtakeIc(ModelList& models, SimCircuit& ckt);
ErrorCode CAPloadMatrix(ModelList& models, SimCircuit& ckt);
ErrorCode CAPloadPz(ModelList& models, SimCircuit& ckt, Complex s);

extern const DeviceType capacitorType;

}  // namespace zarel
