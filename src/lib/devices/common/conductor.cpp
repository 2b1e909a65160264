/*
 * Serves devices that are nothing but a conductance: the load stamps it, the getters derive
 * current and power from it, and the noise evaluation takes its density from the same field, which
 * the device type must have set beforehand.
 */
#include "devices/common/conductor.h"

#include "devices/common/device_rows.h"
#include "engine/noise_sources.h"

namespace zarel {

double conductorCurrent(const ConductorInstance& conductor, const SimCircuit& ckt) {
    return portVoltage(conductor, ckt) * conductor.conductance;
}

double conductorPower(const ConductorInstance& conductor, const SimCircuit& ckt) {
    return square(portVoltage(conductor, ckt)) * conductor.conductance;
}

ErrorCode refuseZeroResistance(Uid name) {
    report(Severity::Fatal, "%s: resistance=0", name);
    return BadValue;
}

ErrorCode loadConductors(ModelList& models, SimCircuit&) {
    for (auto [model, conductor] : instancesOf<ConductorInstance>(models)) {
        // The current is proportional to the voltage, so the right side gets no share and no
        // iterate is needed.
        stampConductance(conductor.elements, conductor.conductance);
    }
    return Ok;
}

void evalConductorNoise(ModelList& models, SimCircuit& ckt, NoiseData& noise) {
    for (auto [model, conductor] : instancesOf<ConductorInstance>(models)) {
        const double density = NOISEsourceDensity(ckt, NoiseKind::Thermal, portOf(conductor), conductor.conductance);
        NOISEcollect(noise, conductor, {{"", density}});
    }
}

}  // namespace zarel
