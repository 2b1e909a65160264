// A plain conductance between two terminals: what the resistor and the switches have in common.
#pragma once

#include "devices/common/device_kit.h"

namespace zarel {

struct ConductorInstance : DeviceInstance {
    using Model = DeviceModel;

    double conductance = 0;  // S
    ConductanceElements elements;
};

double conductorCurrent(const ConductorInstance& conductor, const SimCircuit& ckt);
double conductorPower(const ConductorInstance& conductor, const SimCircuit& ckt);

// Tells the user that the named instance or model would conduct without limit, and answers BadValue.
ErrorCode refuseZeroResistance(Uid name);

// Stamps the present conductance of every instance.
ErrorCode loadConductors(ModelList& models, SimCircuit& ckt);

// Their thermal noise, which is that of the circuit's temperature.
void evalConductorNoise(ModelList& models, SimCircuit& ckt, NoiseData& noise);

}  // namespace zarel
