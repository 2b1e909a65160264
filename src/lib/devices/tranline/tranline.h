// The lossless transmission line. Each port is the impedance z0 in series with a voltage source, which carries the
// wave v + z0 i that entered at the far port one delay earlier.
//
//     P+ ---[ z0 ]--- inner ---( wave )--- P-
#pragma once

#include <deque>

#include "devices/common/line/line.h"

namespace zarel {

struct TranlineInstance : LineInstance {
    using Model = DeviceModel;

    struct End {
        int inner = 0;
        double arriving = 0;  // the source's value at the time point being computed, V
        ConductanceElements impedance;
        IncidenceElements source;
        ConductanceElements farVoltage;  // in the source's equation
        SparseElement* farCurrent = nullptr;
    };

    Param<double> z0;  // characteristic impedance, ohm
    Param<double> td;  // delay, s; nl / f unless given
    double nl = 0.25;  // length in wavelengths at the frequency f
    double f = 1e9;    // Hz
    CornerTest cornerTest;

    std::array<End, 2> ends;

    // The waves on their way, oldest first. During a transient there are at least three, and two of them are a delay
    // old or older. A line without delay keeps none.
    std::deque<Waves> delays;
    double presentShare = 0;  // of the far port's present wave in the arriving one, for the point being computed
};

ErrorCode TRAprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);
ErrorCode TRAupdateTemp(ModelList& models, SimCircuit& ckt);
ErrorCode TRAloadMatrix(ModelList& models, SimCircuit& ckt);
ErrorCode TRAloadAc(ModelList& models, SimCircuit& ckt);
ErrorCode TRAacceptPoint(ModelList& models, SimCircuit& ckt);
void TRAtruncError(ModelList& models, SimCircuit& ckt, double& step);

extern const DeviceType tranlineType;

}  // namespace zarel
