// The gallium-arsenide MESFET: a channel that saturates with the carriers' velocity, and one gate charge that both ends
// share. Nothing in it depends on the temperature.
#pragma once

#include "devices/common/junction_transistor/fet.h"

namespace zarel {

struct MesfetModel : FetModel {
    Param<double> alpha{2};      // the channel saturates at vds = 3 / alpha, 1/V
    Param<double> beta{2.5e-3};  // transconductance parameter, A/V^2
    Param<double> b{0.3};        // doping tail, 1/V

    double depl_cap = 0;  // fc * pb, V; only for the user to ask
    double vcrit = 0;     // where the limiting of Newton steps begins, V
    double vmax = 0;      // the gate voltage from which the capacitance grows no further, V
};

struct MesfetInstance : Fet {
    using Model = MesfetModel;
};

ErrorCode MESupdateTemp(ModelList& models, SimCircuit& ckt);
ErrorCode MESloadMatrix(ModelList& models, SimCircuit& ckt);
void MESloadDisto(ModelList& models, SimCircuit& ckt, DistoTerms& terms);

extern const DeviceType mesfetType;

}  // namespace zarel
