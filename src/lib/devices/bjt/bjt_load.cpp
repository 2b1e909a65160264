// The bipolar transistor in a Newton iteration.
#include "devices/bjt/gummel_poon.h"

namespace zarel {
namespace {

using enum BJTInstance::Slot;
using Equations = GummelPoon<Taylor1>;

LimitedVoltages junctionVoltages(const BJTModel& model, const BJTInstance& bjt, SimCircuit& ckt) {
    // The search starts in forward operation. Without a saturation current, vcrit is infinite.
    const JunctionVoltages start{.input = std::isfinite(bjt.vcrit) ? bjt.vcrit : 0};
    if (const auto preset = presetVoltages(bjt, model.polarity, start, ckt))
        return {*preset, !isHeldOff(bjt, ckt.mode)};
    return limitJunctions(bjt, proposedVoltages(bjt, model.polarity, ckt), storedVoltages(previousState(bjt, ckt)));
}

// The voltages of the two capacitances outside the core.
struct OuterVoltages {
    double vbx;
    double vcs;
};

OuterVoltages outerVoltages(const BJTModel& model, const BJTInstance& bjt, double vbc, const SimCircuit& ckt) {
    const bool fromIc = startsFromIc(ckt.mode) || hasAll(ckt.mode, Mode::InitTran | Mode::UseIc);
    if (fromIc) return {.vbx = vbc, .vcs = 0};
    return {.vbx = model.polarity * bjt.outerBase().voltage(ckt.rhsPrev),
            .vcs = model.polarity * bjt.substrate().voltage(ckt.rhsPrev)};
}

// The excess phase delays the forward transport current x by td. A second-order Bessel filter stands for the delay,
//
//     td^2 y'' + 3 td y' + 3 y = 3 x,
//
// and backward differences over the step h turn it, with r = h / td and the ratio k of h to the step before, into
//
//     y0 (1 + 3 r + 3 r^2) = 3 r^2 x + (1 + k + 3 r) y1 - k y2.
Taylor1 delayedTransport(const Equations& equations, SimCircuit& ckt) {
    const BJTInstance& bjt = equations.bjt;
    double& y1 = ckt.state1(bjt)[Cexbc];
    double& y2 = ckt.state2(bjt)[Cexbc];
    const double x = equations.cbe.value / equations.qb.value;
    if (has(ckt.mode, Mode::InitTran)) y2 = y1 = x;

    const double r = ckt.delta / equations.model.excessphasefactor;
    const double k = ckt.delta / ckt.stepHistory[1];
    const double denominator = 1 + 3 * r + 3 * r * r;
    const double presentShare = 3 * r * r / denominator;
    const double fromPast = ((1 + k + 3 * r) * y1 - k * y2) / denominator;
    ckt.state0(bjt)[Cexbc] = fromPast + presentShare * x;
    return fromPast + equations.transport(presentShare * equations.cbe);
}

// The currents without those of the charges.
TransistorPoint conductionPoint(const Equations& equations, SimCircuit& ckt) {
    const bool delays = has(ckt.mode, Mode::Tran) && equations.model.excessphasefactor != 0;
    const Taylor1 transport = delays ? delayedTransport(equations, ckt) : equations.transport(equations.cbe);
    const Taylor1 toEmitter = equations.baseToEmitter();
    const Taylor1 toCollector = equations.baseToCollector();
    TransistorPoint point{.voltages = {equations.vbe.value, equations.vbc.value},
                          .currents = {.output = transport.value},
                          .slopes = {.gm = transport.d1_p + transport.d1_q, .go = -transport.d1_q}};
    point.addAtInput({toEmitter.value, toEmitter.d1_p});
    point.addAtFeedback({toCollector.value, toCollector.d1_q});
    return point;
}

double baseConductance(const BJTInstance& bjt, double qb, double ib) {
    if (bjt.xjrb == 0) return inverseOrZero(modulatedBaseResistance(bjt, qb));
    return inverseOrZero(crowdedBaseResistance(bjt, crowdingRatio(bjt, ib)));
}

// Notes the four charges and their capacitances, and answers the slope of Qbe by vbc.
double storeCharges(BJTInstance& bjt, const Equations& equations, OuterVoltages outer, double* state) {
    const auto store = [&](int slot, double& capacitance, StoredCharge stored) {
        state[slot] = stored.charge;
        capacitance = stored.capacitance;
    };
    const Taylor1 qbe = equations.qbe();
    const Taylor1 qbc = equations.qbc();
    store(Qbe, bjt.cpi, {qbe.value, qbe.d1_p});
    store(Qbc, bjt.cmu, {qbc.value, qbc.d1_q});
    store(Qbx, bjt.cbx, bjt.collectorLayer.at(bjt.czbx, outer.vbx));
    store(Qcs, bjt.ccs, equations.model.substrateLayer.at(bjt.czcs, outer.vcs));
    return qbe.d1_q;
}

// Integrates and stamps one of the charges outside the core, and answers its conductance.
double loadOuterCharge(const BJTInstance& bjt, int slot, double capacitance, Branch branch,
                       const ConductanceElements& elements, double voltage, SimCircuit& ckt) {
    const auto [current, conductance] = integrate(ckt, bjt, slot, capacitance);
    if (capacitance == 0) return 0;
    const int polarity = modelOf(bjt).polarity;
    stampBranch(elements, ckt.rhs, branch, {polarity * current, conductance}, polarity * voltage);
    return conductance;
}

// Adds the currents of the inner charges to the point, and stamps those of the outer ones.
void loadCharges(BJTInstance& bjt, const Equations& equations, TransistorPoint& point, SimCircuit& ckt) {
    double* state = ckt.state0(bjt);
    const OuterVoltages outer = outerVoltages(equations.model, bjt, point.voltages.feedback, ckt);
    const double crossCapacitance = storeCharges(bjt, equations, outer, state);
    if (has(ckt.mode, Mode::SmallSignal)) {
        state[Cqbe] = bjt.cpi;
        state[Cqbc] = bjt.cmu;
        state[Cqcs] = bjt.ccs;
        state[Cqbx] = bjt.cbx;
        state[Cexbc] = crossCapacitance;
    } else if (has(ckt.mode, Mode::Tran)) {
        point.addAtInput(integrate(ckt, bjt, Qbe, bjt.cpi));
        point.addAtFeedback(integrate(ckt, bjt, Qbc, bjt.cmu));
        state[Geqcb] = point.slopes.cross = ckt.integCoef[0] * crossCapacitance;
        state[Gccs] = loadOuterCharge(bjt, Qcs, bjt.ccs, bjt.substrate(), bjt.substrateElements, outer.vcs, ckt);
        state[Geqbx] = loadOuterCharge(bjt, Qbx, bjt.cbx, bjt.outerBase(), bjt.outerBaseElements, outer.vbx, ckt);
    }
}

void storePoint(const TransistorPoint& point, double* state) {
    state[Vbe] = point.voltages.input;
    state[Vbc] = point.voltages.feedback;
    state[Ic] = point.currents.output;
    state[Ib] = point.currents.control;
    state[Gpi] = point.slopes.gpi;
    state[Gmu] = point.slopes.gmu;
    state[Gm] = point.slopes.gm;
    state[Go] = point.slopes.go;
}

}  // namespace

TransistorPoint storedBjtPoint(const double* state) {
    return {.voltages = storedVoltages(state),
            .currents = {.control = state[Ib], .output = state[Ic]},
            .slopes = {.gpi = state[Gpi], .gmu = state[Gmu], .gm = state[Gm], .go = state[Go]}};
}

ErrorCode BJTloadMatrix(ModelList& models, SimCircuit& ckt) {
    for (auto [model, bjt] : instancesOf<BJTInstance>(models)) {
        double* state = ckt.state0(bjt);
        const auto [voltages, limited] = junctionVoltages(model, bjt, ckt);
        const Equations equations(bjt, voltages, ckt.gmin);
        TransistorPoint point = conductionPoint(equations, ckt);
        state[Gx] = bjt.baseResistor.conductance = baseConductance(bjt, equations.qb.value, point.currents.control);

        // Only in a transient does a charge carry a current, whatever an earlier analysis has left.
        if (!has(ckt.mode, Mode::Tran)) {
            for (const int slot : {Cqbe, Cqbc, Cqcs, Cqbx, Geqcb, Gccs, Geqbx}) state[slot] = 0;
        }
        if (needsCharges(ckt.mode)) loadCharges(bjt, equations, point, ckt);
        if (has(ckt.mode, Mode::SmallSignal)) continue;

        // Remember the point, and stamp its tangent.
        if (limited) ckt.markUnconverged(bjt);
        storePoint(point, state);
        bjt.core.stampTangent(point, model.polarity, ckt.rhs);
        bjt.stampResistors();
    }
    return Ok;
}

// The tangent of the last load must give nearly the same currents at the new solution.
ErrorCode BJTconvCheck(ModelList& models, SimCircuit& ckt) {
    for (auto [model, bjt] : instancesOf<BJTInstance>(models)) {
        if (isHeldOff(bjt, ckt.mode)) continue;
        const TransistorPoint point = storedBjtPoint(ckt.state0(bjt));
        const JunctionVoltages solved = bjt.core.voltagesIn(ckt.rhs, model.polarity);
        const TerminalCurrents sizes = point.termSizes(bjt.core.nodeVoltageSize(ckt.rhs));
        if (currentsAgree(point.currentsAt(solved), point.currents, sizes, ckt)) continue;
        ckt.markUnconverged(bjt);
        break;
    }
    return Ok;
}

}  // namespace zarel
