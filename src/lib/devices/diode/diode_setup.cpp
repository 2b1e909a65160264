// What a diode works out before a run: its nodes, and its values at its temperature.
#include "devices/diode/diode.h"

namespace zarel {
namespace {

// Beyond these limits the charge and temperature formulas come close to dividing by zero.
void limitParameters(DiodeModel& model) {
    constexpr double largestGrading = 0.9;
    constexpr double leastActivationEnergy = 0.1;  // eV
    constexpr double largestFc = 0.95;
    if (model.m > largestGrading) {
        report(Severity::Warning, "%s: grading coefficient too large, limited to 0.9", model.name);
        model.m.set(largestGrading);
    }
    if (model.eg < leastActivationEnergy) {
        report(Severity::Warning, "%s: activation energy too small, limited to 0.1", model.name);
        model.eg.set(leastActivationEnergy);
    }
    if (model.fc > largestFc) {
        report(Severity::Warning, "%s: coefficient Fc too large, limited to 0.95", model.name);
        model.fc.set(largestFc);
    }
}

// The voltage x at which breakdown must begin for the current at bv to be ibv: the root of
//
//     ibv = tis (exp((bv - x) / vt) - 1 + x / vt),
//
// found by fixed-point iteration. It takes no account of n or the area, and model cards rely on the resulting knee.
double matchBreakdown(const DiodeModel& model, Uid name, double tis, double vt, double reltol) {
    const double leastCurrent = tis * model.bv / vt;
    if (model.ibv < leastCurrent) {
        report(Severity::Warning, "%s: breakdown current increased to %g to resolve incompatability", name,
               leastCurrent);
        report(Severity::Warning, "with specified saturation current");
        return model.bv;
    }

    constexpr int maxTries = 25;
    double x = model.bv - vt * std::log(1 + model.ibv / tis);
    double current = 0;
    for (int i = 0; i < maxTries; ++i) {
        x = model.bv - vt * std::log(model.ibv / tis + 1 - x / vt);
        current = tis * (std::exp((model.bv - x) / vt) - 1 + x / vt);
        if (std::abs(current - model.ibv) <= reltol * model.ibv) return x;
    }
    report(Severity::Warning, "%s: unable to match forward and reverse diode regions: bv = %g, ibv = %g", name, x,
           current);
    return x;
}

void updateInstance(const DiodeModel& model, DiodeInstance& diode, const SimCircuit& ckt) {
    diode.temp.defaultTo(ckt.temp);
    const double vt = ENGkOverQ * diode.temp;
    const double ratio = diode.temp / model.tnom;
    diode.vte = model.n * vt;

    const double tis = model.is * std::exp(saturationLogGrowth(ratio, model.eg, diode.vte, model.xti / model.n));
    const double tcjo = model.cjo * capacitanceFactor(model.vj, model.m, model.tnom, diode.temp);
    diode.csat = tis * diode.area;
    diode.czero = tcjo * diode.area;
    diode.gspr = model.cond * diode.area;
    diode.vcrit = criticalVoltage(diode.vte, tis);

    // Breakdown is a multiple of the saturation current, so there is none without that.
    diode.tbv = model.bv.given && tis != 0 ? matchBreakdown(model, diode.name, tis, vt, ckt.reltol) : 0;
}

}  // namespace

ErrorCode DIOprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    for (auto [model, diode] : instancesOf<DiodeInstance>(models)) {
        if (const ErrorCode error = diode.innerAnode.prepare(ckt, diode, diode.anode(), model.rs != 0, "internal")) {
            return error;
        }
        ckt.takeStates(diode, DiodeInstance::SlotCount);
        diode.seriesElements = conductanceElements(matrix, diode.series());
        diode.junctionElements = conductanceElements(matrix, diode.junction());
    }
    return Ok;
}

ErrorCode DIOupdateTemp(ModelList& models, SimCircuit& ckt) {
    for (DiodeModel& model : modelsOf<DiodeModel>(models)) {
        model.tnom.defaultTo(ckt.tnom);
        limitParameters(model);
        model.cond = inverseOrZero(model.rs);
        model.depletion = DepletionLayer(model.vj, model.m, model.fc);
        for (DiodeInstance& diode : instancesOf<DiodeInstance>(model)) updateInstance(model, diode, ckt);
    }
    return Ok;
}

void DIOtakeIc(ModelList& models, SimCircuit& ckt) {
    for (auto [model, diode] : instancesOf<DiodeInstance>(models)) {
        diode.ic.defaultTo(ckt.rhs[diode.anode()] - ckt.rhs[diode.cathode()]);
    }
}

}  // namespace zarel
