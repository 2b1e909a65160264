// The junction field-effect transistor: a square law with a cubic term for the doping profile, and two depletion
// capacitances.
#pragma once

#include "devices/common/junction_transistor/fet.h"

namespace zarel {

struct JfetModel : FetModel {
    Param<double> beta{1e-4};           // transconductance parameter, A/V^2
    Param<double> b{1};                 // doping tail; 1 gives the square law
    Param<double> tnom{referenceTemp};  // temperature of the values, K

    double bSlope = 0;  // (1 - b) / (pb - vt0), 1/V
};

struct JfetInstance : Fet {
    using Model = JfetModel;

    Param<double> temp{referenceTemp};  // K
    DepletionLayer gateLayer;           // at that temperature
};

ErrorCode JFETupdateTemp(ModelList& models, SimCircuit& ckt);
ErrorCode JFETloadMatrix(ModelList& models, SimCircuit& ckt);
void JFETloadDisto(ModelList& models, SimCircuit& ckt, DistoTerms& terms);

extern const DeviceType jfetType;

}  // namespace zarel
