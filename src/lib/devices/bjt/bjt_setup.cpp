// What a bipolar transistor works out before a run: its nodes, and its values at its temperature.
#include <numbers>

#include "devices/bjt/bjt.h"

namespace zarel {
namespace {

using enum Transistor::Terminal;

// The resistors get the model's nominal values; the area comes in later, in updateResistances. The
// first error ends the work and is passed on.
ErrorCode prepareNodes(const BJTModel& model, BJTInstance& bjt, SimCircuit& ckt) {
    if (const ErrorCode error = bjt.outputResistor.prepare(ckt, bjt, bjt.terminals[Output], model.rc, "collector")) {
        return error;
    }
    if (const ErrorCode error = bjt.baseResistor.prepare(ckt, bjt, bjt.terminals[Control], model.rb, "base")) {
        return error;
    }
    return bjt.commonResistor.prepare(ckt, bjt, bjt.terminals[Common], model.re, "emitter");
}

// Needs the inner nodes from prepareNodes: the core joins all three, and the branches substrate()
// and outerBase() both end at the collector's.
void takeElements(BJTInstance& bjt, SparseMatrix& matrix) {
    bjt.outputResistor.takeElements(matrix);
    bjt.baseResistor.takeElements(matrix);
    bjt.commonResistor.takeElements(matrix);
    bjt.core = TransistorCore(matrix, bjt.outputResistor.inner, bjt.baseResistor.inner, bjt.commonResistor.inner);
    bjt.substrateElements = conductanceElements(matrix, bjt.substrate());
    bjt.outerBaseElements = conductanceElements(matrix, bjt.outerBase());
}

void updateModel(BJTModel& model, const SimCircuit& ckt) {
    constexpr double largestFc = 0.9999;
    constexpr double vtfScale = 1.44;  // about 1 / ln 2: the growth of tf doubles with every vtf
    constexpr double degreesPerRadian = 180 / std::numbers::pi;

    model.tnom.defaultTo(ckt.tnom);
    // Without an rbm of its own the base resistance is constant: rbpi in updateResistances becomes
    // 0.
    model.rbm.defaultTo(model.rb);
    // At fc = 1 the linear part of a capacitance would start at the built-in potential itself,
    // where the depletion formula diverges. As the limit is written back, a second pass finds
    // 0.9999 and does not warn again.
    if (model.fc > largestFc) {
        report(Severity::Warning, "BJT model %s, parameter fc limited to 0.9999", model.name);
        model.fc.set(largestFc);
    }

    model.invearlyvoltf = inverseOrZero(model.vaf);
    model.invearlyvoltr = inverseOrZero(model.var);
    model.invrollofff = inverseOrZero(model.ikf);
    model.invrolloffr = inverseOrZero(model.ikr);
    model.collectorconduct = inverseOrZero(model.rc);
    model.emitterconduct = inverseOrZero(model.re);
    model.transtimevbcfact = inverseOrZero(vtfScale * model.vtf);
    // For ptf = 30 degrees and tf = 1 ns the delay is 0.524 ns. If either is 0 so is the delay,
    // and the load skips the Bessel filter.
    model.excessphasefactor = model.ptf / degreesPerRadian * model.tf;
    // With 0 in the place of fc, this capacitance is linear from zero bias on.
    model.substrateLayer = DepletionLayer(model.vjs, model.mjs, 0);
}

void updateCurrents(const BJTModel& model, BJTInstance& bjt) {
    const double ratio = bjt.temp / model.tnom;
    // Kept as a logarithm so that each leakage current can divide it by its own emission
    // coefficient: a growth of 3 with ne = 1.5 scales ise by exp(2).
    const double logGrowth = saturationLogGrowth(ratio, model.eg, bjt.vt, model.xti);
    const double betaGrowth = std::pow(ratio, model.xtb.value);
    bjt.csat = model.is * std::exp(logGrowth) * bjt.area;
    bjt.bfT = model.bf * betaGrowth;
    bjt.brT = model.br * betaGrowth;
    bjt.c2 = model.ise * std::exp(logGrowth / model.ne) / betaGrowth * bjt.area;
    bjt.c4 = model.isc * std::exp(logGrowth / model.nc) / betaGrowth * bjt.area;
    // The roll-off corner grows with the area, so its inverse shrinks: ikf = 0.1 A and area 2 give
    // 10 / 2 = 5, the inverse of 0.2 A. An absent effect stays 0.
    bjt.oik = model.invrollofff / bjt.area;
    bjt.oikr = model.invrolloffr / bjt.area;
    bjt.vcrit = criticalVoltage(bjt.vt, model.is);
}

// The base resistor gets no conductance here, since it depends on the bias and BJTloadMatrix sets
// it. With rb = 100, rbm = 20 and area 2, rbpr is 10 and rbpi is 40, together rb / area = 50.
void updateResistances(const BJTModel& model, BJTInstance& bjt) {
    bjt.outputResistor.conductance = model.collectorconduct * bjt.area;
    bjt.commonResistor.conductance = model.emitterconduct * bjt.area;
    bjt.rbpr = model.rbm / bjt.area;
    bjt.rbpi = model.rb / bjt.area - bjt.rbpr;
    bjt.xjrb = model.irb * bjt.area;
}

// The substrate junction does not depend on the temperature.
void updateCapacitances(const BJTModel& model, BJTInstance& bjt) {
    const auto capacitance = [&](double nominal, double potential, double grading) {
        return nominal != 0 ? nominal * capacitanceFactor(potential, grading, model.tnom, bjt.temp) * bjt.area : 0;
    };
    const double collectorTotal = capacitance(model.cjc, model.vjc, model.mjc);
    bjt.czbe = capacitance(model.cje, model.vje, model.mje);
    bjt.czbc = collectorTotal * model.xcjc;
    // Taken as the remainder, so that the two shares add up to the total. With xcjc = 1 it is
    // exactly 0, and the load stamps nothing for it.
    bjt.czbx = collectorTotal - bjt.czbc;
    bjt.czcs = model.cjs * bjt.area;
    bjt.emitterLayer = DepletionLayer(potentialAt(model.vje, model.tnom, bjt.temp), model.mje, model.fc);
    bjt.collectorLayer = DepletionLayer(potentialAt(model.vjc, model.tnom, bjt.temp), model.mjc, model.fc);
}

}  // namespace

ErrorCode BJTprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    for (auto [model, bjt] : instancesOf<BJTInstance>(models)) {
        if (const ErrorCode error = prepareNodes(model, bjt, ckt)) return error;
        ckt.takeStates(bjt, BJTInstance::SlotCount);
        takeElements(bjt, matrix);
    }
    return Ok;
}

// The order matters: updateModel fills in tnom, rbm and the inverses that the instances read, and
// updateCurrents needs both temp and vt.
ErrorCode BJTupdateTemp(ModelList& models, SimCircuit& ckt) {
    for (BJTModel& model : modelsOf<BJTModel>(models)) {
        updateModel(model, ckt);
        for (BJTInstance& bjt : instancesOf<BJTInstance>(model)) {
            bjt.temp.defaultTo(ckt.temp);
            bjt.vt = ENGkOverQ * bjt.temp;
            updateCurrents(model, bjt);
            updateResistances(model, bjt);
            updateCapacitances(model, bjt);
        }
    }
    return Ok;
}

}  // namespace zarel
