// The bipolar transistor about its operating point: admittances, noise and distortion.
#include "devices/bjt/gummel_poon.h"
#include "engine/disto_terms.h"
#include "engine/noise_sources.h"
#include "util/streams.h"

namespace zarel {
namespace {

using enum BJTInstance::Slot;

// `lag` is the phase by which the transport current follows vbe, in radians.
void stampAdmittances(const BJTInstance& bjt, const double* state, Complex s, double lag) {
    const HybridPi<double> g = storedBjtPoint(state).slopes;
    bjt.core.stamp<Complex>({.gpi = g.gpi + s * bjt.cpi,
                             .gmu = g.gmu + s * bjt.cmu,
                             .gm = lag == 0 ? g.gm : (g.gm + g.go) * std::polar(1.0, -lag) - g.go,
                             .go = g.go,
                             .cross = s * state[Cexbc]});
    stampConductance(bjt.substrateElements, s * bjt.ccs);
    stampConductance(bjt.outerBaseElements, s * bjt.cbx);
    bjt.stampResistors();
}

// The current through a crowded base as a function of the voltage across it, the variable r. The small-signal model
// takes the resistance at the operating point for the slope, so the voltage of a further current i is i R(ib + i);
// the series of that is inverted.
Taylor3 crowdedBaseCurrent(const BJTInstance& bjt, double ib) {
    const auto i = variableP<Taylor3>(0);
    const Taylor3 v = i * crowdedBaseResistance(bjt, crowdingRatio(bjt, ib) + i / bjt.xjrb);
    if (v.d1_p == 0) {
        printTo(stdout, "\nd_vbb.d1_p = 0 in base spread resistance calculations\n");
        return 0;
    }
    const double g = 1 / v.d1_p;
    const double second = -v.d2_pp * std::pow(g, 3);
    const double third = (3 * v.d2_pp * v.d2_pp - v.d1_p * v.d3_ppp) * std::pow(g, 5);
    return TAYchain(variableR<Taylor3>(0), {ib, g, second, third});
}

void addDistoTerms(const BJTModel& model, const BJTInstance& bjt, const SimCircuit& ckt, DistoTerms& terms) {
    using enum DistoQuantity;
    const int polarity = model.polarity;
    const auto voltageOf = [&](Branch branch) { return polarity * branch.voltage(ckt.rhsPrev); };
    const GummelPoon<Taylor3> equations(bjt, bjt.core.voltagesIn(ckt.rhsPrev, polarity), ckt.gmin);
    const Branch be = bjt.core.input();
    const Branch bc = bjt.core.feedback();

    // The forward transport current follows the delayed vbe, the variable r; the base charge follows the present one.
    DistoControl delayedBe(be);
    delayedBe.delay = model.excessphasefactor;
    const Taylor3 forward = equations.injected(variableR<Taylor3>(equations.vbe.value), model.nf);
    terms.add(Current, bjt.core.output(), equations.transport(forward), {be, bc, delayedBe}, polarity);

    const Taylor3 toEmitter = equations.baseToEmitter();
    const Taylor3 toCollector = equations.baseToCollector();
    terms.add(Current, be, toEmitter, {be, bc}, polarity);
    terms.add(Current, bc, toCollector, {be, bc}, polarity);

    if (const double ib = toEmitter.value + toCollector.value; bjt.baseResistor.exists() && bjt.rbpi != 0 && ib != 0) {
        const Branch bb = bjt.baseResistor.branch;
        const Taylor3 current = bjt.xjrb != 0
                                    ? crowdedBaseCurrent(bjt, ib)
                                    : variableR<Taylor3>(voltageOf(bb)) / modulatedBaseResistance(bjt, equations.qb);
        terms.add(Current, bb, current, {be, bc, bb}, polarity);
    }

    const auto addOuterCharge = [&](Branch branch, const DepletionLayer& layer, double zeroBiasCapacitance) {
        terms.add(Charge, branch, layer.at(zeroBiasCapacitance, variableP<Taylor3>(voltageOf(branch))), polarity);
    };
    terms.add(Charge, be, equations.qbe(), {be, bc}, polarity);
    terms.add(Charge, bc, equations.qbc(), {be, bc}, polarity);
    addOuterCharge(bjt.outerBase(), bjt.collectorLayer, bjt.czbx);
    addOuterCharge(bjt.substrate(), model.substrateLayer, bjt.czcs);
}

}  // namespace

ErrorCode BJTloadAc(ModelList& models, SimCircuit& ckt) {
    for (auto [model, bjt] : instancesOf<BJTInstance>(models)) {
        stampAdmittances(bjt, ckt.state0(bjt), {0, ckt.omega}, model.excessphasefactor * ckt.omega);
    }
    return Ok;
}

// A delay has no finite set of poles and zeros, so the excess phase is left out.
ErrorCode BJTloadPz(ModelList& models, SimCircuit& ckt, Complex s) {
    for (auto [model, bjt] : instancesOf<BJTInstance>(models)) stampAdmittances(bjt, ckt.state0(bjt), s, 0);
    return Ok;
}

void BJTloadDisto(ModelList& models, SimCircuit& ckt, DistoTerms& terms) {
    for (auto [model, bjt] : instancesOf<BJTInstance>(models)) addDistoTerms(model, bjt, ckt, terms);
}

void BJTevalNoise(ModelList& models, SimCircuit& ckt, NoiseData& noise) {
    for (auto [model, bjt] : instancesOf<BJTInstance>(models)) {
        const double* state = ckt.state0(bjt);
        NOISEcollect(noise, bjt,
                     {{"_rc", bjt.outputResistor.noiseDensity(ckt)},
                      {"_rb", bjt.baseResistor.noiseDensity(ckt)},
                      {"_re", bjt.commonResistor.noiseDensity(ckt)},
                      {"_ic", NOISEsourceDensity(ckt, NoiseKind::Shot, bjt.core.output(), state[Ic])},
                      {"_ib", NOISEsourceDensity(ckt, NoiseKind::Shot, bjt.core.input(), state[Ib])},
                      {"_1overf", NOISEflickerDensity(ckt, noise, bjt.core.input(), state[Ib], model.kf, model.af)}});
    }
}

}  // namespace zarel
