// The diode's equations, and the loads that put them into the circuit's.
#include "devices/diode/diode.h"
#include "engine/disto_terms.h"
#include "engine/limiting.h"
#include "engine/noise_sources.h"

namespace zarel {
namespace {

// The current has three regions, with a = 3 vte:
//
//     vd >= -a        csat (exp(vd / vte) - 1)
//     vd >= -tbv      -csat (1 + (a / (e vd))^3)    a cubic tail with the exponential's value and slope at -a
//     breakdown       -csat exp(-(tbv + vd) / vte)
template <class Number>
Number idealCurrent(const DiodeInstance& diode, const Number& vd) {
    constexpr double tailStart = 3;  // thermal voltages in reverse
    if (vd >= -tailStart * diode.vte) return diode.csat * (TAYexp(vd / diode.vte) - 1);
    if (diode.tbv == 0 || vd >= -diode.tbv) return -diode.csat * (1 + TAYcube(tailStart * diode.vte / (ENGeuler * vd)));
    return -diode.csat * TAYexp(-(diode.tbv + vd) / diode.vte);
}

}  // namespace

Linearised junctionCurrent(const DiodeInstance& diode, double vd, double gmin) {
    const Taylor1 ideal = idealCurrent(diode, variableP<Taylor1>(vd));
    return {.current = ideal.value + gmin * vd, .conductance = ideal.d1_p + gmin};
}

StoredCharge junctionCharge(const DiodeModel& model, const DiodeInstance& diode, double vd, Linearised current) {
    StoredCharge stored{.charge = model.tt * current.current, .capacitance = model.tt * current.conductance};
    stored += model.depletion.at(diode.czero, vd);
    return stored;
}

namespace {

using enum DiodeInstance::Slot;

// Limits a Newton step. Breakdown is the forward exponential mirrored about -tbv, so near it the mirrored voltage is
// what is limited.
LimitedVoltage limitStep(const DiodeModel& model, const DiodeInstance& diode, double vd, double old) {
    constexpr double nearBreakdown = 10;  // thermal voltages above -tbv
    if (model.bv.given && vd < std::min(0.0, nearBreakdown * diode.vte - diode.tbv)) {
        const auto [mirrored, limited] =
            DEVclampJunction(-(vd + diode.tbv), -(old + diode.tbv), diode.vte, diode.vcrit);
        return {-(mirrored + diode.tbv), limited};
    }
    return DEVclampJunction(vd, old, diode.vte, diode.vcrit);
}

// Where an operating point begins its search. Without a saturation current, vcrit is infinite.
double startVoltage(const DiodeInstance& diode, Mode mode) {
    if (startsFromIc(mode)) return DEVstartJunction(diode.ic, diode.vcrit);
    return diode.off || !std::isfinite(diode.vcrit) ? 0 : diode.vcrit;
}

// Whether the junction is kept at 0 V for now, whatever the solution says.
bool isHeldOff(const DiodeInstance& diode, Mode mode) {
    return diode.off && has(mode, Mode::Fix);
}

// The voltage to evaluate the junction at: a start value, a prediction or the last iterate.
LimitedVoltage junctionVoltage(const DiodeModel& model, const DiodeInstance& diode, SimCircuit& ckt) {
    if (has(ckt.mode, Mode::SmallSignal)) return {ckt.state0(diode)[Voltage], false};
    if (has(ckt.mode, Mode::InitTran)) return {ckt.state1(diode)[Voltage], true};
    if (has(ckt.mode, Mode::InitJunctions)) return {startVoltage(diode, ckt.mode), true};
    if (isHeldOff(diode, ckt.mode)) return {0, false};
    if (has(ckt.mode, Mode::Predict)) {
        return limitStep(model, diode, DEVpredictState(ckt, diode.stateBase + Voltage), ckt.state1(diode)[Voltage]);
    }
    return limitStep(model, diode, diode.junction().voltage(ckt.rhsPrev), ckt.state0(diode)[Voltage]);
}

}  // namespace

ErrorCode DIOloadMatrix(ModelList& models, SimCircuit& ckt) {
    const bool storesCharge = has(ckt.mode, Mode::Tran | Mode::SmallSignal) || startsFromIc(ckt.mode);
    for (auto [model, diode] : instancesOf<DiodeInstance>(models)) {
        double* state = ckt.state0(diode);
        const auto [vd, limited] = junctionVoltage(model, diode, ckt);
        if (limited) ckt.markUnconverged(diode);

        // The current, and in a transient that of the charge too.
        Linearised junction = junctionCurrent(diode, vd, ckt.gmin);
        if (storesCharge) {
            const StoredCharge stored = junctionCharge(model, diode, vd, junction);
            state[Charge] = stored.charge;
            state[ChargeCurrent] = 0;
            diode.cap = stored.capacitance;
        }
        if (has(ckt.mode, Mode::Tran)) junction += integrate(ckt, diode, Charge, diode.cap);

        // Remember the point, and stamp its tangent.
        state[Voltage] = vd;
        state[Current] = junction.current;
        state[Conductance] = junction.conductance;
        stampBranch(diode.junctionElements, ckt.rhs, diode.junction(), junction, vd);
        if (diode.gspr != 0) stampConductance(diode.seriesElements, diode.gspr);
    }
    return Ok;
}

// The tangent of the last load must give nearly the same current at the new solution.
ErrorCode DIOconvCheck(ModelList& models, SimCircuit& ckt) {
    for (auto [model, diode] : instancesOf<DiodeInstance>(models)) {
        if (isHeldOff(diode, ckt.mode)) continue;
        const double* state = ckt.state0(diode);
        const Branch junction = diode.junction();
        const double moved = junction.voltage(ckt.rhs) - state[Voltage];
        const double predicted = state[Current] + state[Conductance] * moved;
        const double terms =
            std::abs(state[Current]) + std::abs(state[Conductance]) * junction.nodeVoltageSize(ckt.rhs);
        if (ckt.currentsAgree(predicted, state[Current], terms)) continue;
        ckt.markUnconverged(diode);
        break;
    }
    return Ok;
}

ErrorCode DIOloadPz(ModelList& models, SimCircuit& ckt, Complex s) {
    for (auto [model, diode] : instancesOf<DiodeInstance>(models)) {
        stampConductance(diode.junctionElements, ckt.state0(diode)[Conductance] + s * diode.cap);
        stampConductance(diode.seriesElements, diode.gspr);
    }
    return Ok;
}

void DIOloadDisto(ModelList& models, SimCircuit& ckt, DistoTerms& terms) {
    for (auto [model, diode] : instancesOf<DiodeInstance>(models)) {
        const auto vd = variableP<Taylor3>(diode.junction().voltage(ckt.rhsPrev));
        const Taylor3 current = idealCurrent(diode, vd);
        terms.add(DistoQuantity::Current, diode.junction(), current);
        terms.add(DistoQuantity::Charge, diode.junction(), model.tt * current + model.depletion.at(diode.czero, vd));
    }
}

void DIOevalNoise(ModelList& models, SimCircuit& ckt, NoiseData& noise) {
    for (auto [model, diode] : instancesOf<DiodeInstance>(models)) {
        const double current = ckt.state0(diode)[Current];
        NOISEcollect(noise, diode,
                     {{"_rs", NOISEsourceDensity(ckt, NoiseKind::Thermal, diode.series(), diode.gspr)},
                      {"_id", NOISEsourceDensity(ckt, NoiseKind::Shot, diode.junction(), current)},
                      {"_1overf", NOISEflickerDensity(ckt, noise, diode.junction(), current, model.kf, model.af)}});
    }
}

}  // namespace zarel
