/*
 * Sets up the series resistors and the core of each transistor, then serves the small-signal and
 * noise analyses and the output getters from the state slots that a load has filled. Nothing here
 * evaluates the channel's equations, so those slots must hold the operating point before the
 * small-signal load or the noise evaluation runs.
 */
#include "devices/common/junction_transistor/fet.h"

#include "engine/noise_sources.h"

namespace zarel {

using enum Fet::Slot;
using enum Transistor::Terminal;

ErrorCode prepareFets(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    for (FetModel& model : modelsOf<FetModel>(models)) {
        model.gd = inverseOrZero(model.rd);
        model.gs = inverseOrZero(model.rs);
        for (Fet& fet : instancesOf<Fet>(model)) {
            SeriesResistor& drain = fet.outputResistor;
            SeriesResistor& source = fet.commonResistor;
            if (const ErrorCode error = source.prepare(ckt, fet, fet.terminals[Common], model.rs, "source"))
                return error;
            if (const ErrorCode error = drain.prepare(ckt, fet, fet.terminals[Output], model.rd, "drain")) return error;
            // Area puts devices in parallel: rd = 10 ohm with an area of 2 gives 0.1 * 2 = 0.2 S,
            // or 5 ohm.
            drain.conductance = model.gd * fet.area;
            source.conductance = model.gs * fet.area;

            ckt.takeStates(fet, Fet::SlotCount);
            drain.takeElements(matrix);
            // The core lies between the inner nodes, so both resistors must have been prepared by
            // now.
            fet.core = TransistorCore(matrix, drain.inner, fet.terminals[Control], source.inner);
            source.takeElements(matrix);
        }
    }
    return Ok;
}

ErrorCode loadFetsPz(ModelList& models, SimCircuit& ckt, Complex s) {
    for (auto [model, fet] : instancesOf<Fet>(models)) {
        const double* state = ckt.state0(fet);
        // Qgs and Qgd are multiplied by s because the small-signal load has left capacitances in
        // them, not charges.
        fet.core.stamp<Complex>({.gpi = state[Ggs] + s * state[Qgs],
                                 .gmu = state[Ggd] + s * state[Qgd],
                                 .gm = state[Gm],
                                 .go = state[Gds]});
        fet.outputResistor.stamp();
        fet.commonResistor.stamp();
    }
    return Ok;
}

// The channel is as noisy as a conductance of 2/3 gm. That holds in saturation, and is used in every region.
void evalFetNoise(ModelList& models, SimCircuit& ckt, NoiseData& noise) {
    for (auto [model, fet] : instancesOf<Fet>(models)) {
        const double* state = ckt.state0(fet);
        const Branch channel = fet.core.output();
        // Gm enters by its magnitude, since a density needs a conductance that is not negative; 3
        // mS of either sign counts as 2 mS.
        NOISEcollect(noise, fet,
                     {{"_rd", fet.outputResistor.noiseDensity(ckt)},
                      {"_rs", fet.commonResistor.noiseDensity(ckt)},
                      {"_id", NOISEsourceDensity(ckt, NoiseKind::Thermal, channel, 2.0 / 3 * std::abs(state[Gm]))},
                      {"_1overf", NOISEflickerDensity(ckt, noise, channel, state[Id], model.kf, model.af)}});
    }
}

double fetSourceCurrent(const Fet& fet, const SimCircuit& ckt) {
    return -(ckt.askState(fet, Id) + ckt.askState(fet, Ig));
}

double fetPower(const Fet& fet, const SimCircuit& ckt) {
    return terminalPower(fet, {.control = ckt.askState(fet, Ig), .output = ckt.askState(fet, Id)}, ckt);
}

}  // namespace zarel
