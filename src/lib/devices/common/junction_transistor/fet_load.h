// The Newton load and the distortion terms of the JFET and the MESFET. A type supplies its physics as a record:
//
//     struct Physics {
//         using Instance = ...;
//
//         // The current of a conducting channel, for the gate's voltage above the threshold and for vds >= 0.
//         template <Taylor Number>
//         static Number forwardCurrent(const Instance& fet, const Number& vgst, const Number& vds);
//
//         static GateCharges gateCharges(const Instance& fet, JunctionVoltages bias, SimCircuit& ckt);
//         static void addChargeTerms(const Instance& fet, JunctionVoltages bias, DistoTerms& terms);
//     };
#pragma once

#include "devices/common/junction_transistor/fet.h"
#include "engine/disto_terms.h"

namespace zarel {

struct GateCharges {
    StoredCharge toSource;
    StoredCharge toDrain;
};

namespace fet_stages {

using enum Fet::Slot;

// From the drain to the source, in the variables p = vgs and q = vds. The lower end of the channel acts as the source.
template <class Physics, Taylor Number>
Number channelCurrent(const typename Physics::Instance& fet, JunctionVoltages bias) {
    const auto vds = variableQ<Number>(bias.output());
    const Number vgst = variableP<Number>(bias.input) - modelOf(fet).vt0.value;
    const auto forward = [&](const Number& drive, const Number& across) {
        return drive > 0 ? Physics::forwardCurrent(fet, drive, across) : Number(0);
    };
    return vds >= 0 ? forward(vgst, vds) : -forward(vgst - vds, -vds);
}

// Through a gate junction, in the variable p.
template <Taylor Number>
Number gateCurrent(const Fet& fet, double voltage, double gmin) {
    const auto v = variableP<Number>(voltage);
    return idealJunction(v, fet.csat, fet.vt, fet.vt) + gmin * v;
}

// Whether the last load's tangent is as good as a new one at the proposed voltages, which come from node voltages of
// the size v.
inline bool canBypass(const TransistorPoint& last, JunctionVoltages proposed, double v, const SimCircuit& ckt) {
    return ckt.bypass != 0 && !has(ckt.mode, Mode::Predict) &&
           ckt.voltagesAgree(proposed.input, last.voltages.input, v) &&
           ckt.voltagesAgree(proposed.feedback, last.voltages.feedback, v) &&
           currentsAgree(last.currentsAt(proposed), last.currents, last.termSizes(v), ckt);
}

// Either end may act as the source, so both gate voltages approach the threshold in stages.
inline LimitedVoltages limitStep(const Fet& fet, JunctionVoltages proposed, JunctionVoltages old) {
    const double vt0 = modelOf(fet).vt0;
    const JunctionVoltages safe = limitJunctions(fet, proposed, old).voltages;
    const JunctionVoltages next{DEVclampGate(safe.input, old.input, vt0),
                                DEVclampGate(safe.feedback, old.feedback, vt0)};
    return {next, next != proposed};
}

// Evaluates the device, and leaves the result in its slots too.
template <class Physics>
TransistorPoint evaluate(const typename Physics::Instance& fet, JunctionVoltages bias, SimCircuit& ckt) {
    double* state = ckt.state0(fet);
    const auto gateBranch = [&](double voltage) {
        const auto current = gateCurrent<Taylor1>(fet, voltage, ckt.gmin);
        return Linearised{current.value, current.d1_p};
    };
    Linearised toSource = gateBranch(bias.input);
    Linearised toDrain = gateBranch(bias.feedback);

    if (needsCharges(ckt.mode)) {
        const GateCharges charges = Physics::gateCharges(fet, bias, ckt);
        const auto load = [&](int slot, StoredCharge stored, Linearised& branch) {
            state[slot] = has(ckt.mode, Mode::SmallSignal) ? stored.capacitance : stored.charge;
            if (has(ckt.mode, Mode::Tran)) branch += integrate(ckt, fet, slot, stored.capacitance);
        };
        load(Qgs, charges.toSource, toSource);
        load(Qgd, charges.toDrain, toDrain);
    }
    if (!has(ckt.mode, Mode::Tran)) state[Cqgs] = state[Cqgd] = 0;

    const Taylor1 channel = channelCurrent<Physics, Taylor1>(fet, bias);
    state[Vgs] = bias.input;
    state[Vgd] = bias.feedback;
    state[Ig] = toSource.current + toDrain.current;
    state[Id] = channel.value - toDrain.current;
    state[Igd] = toDrain.current;
    state[Gm] = channel.d1_p;
    state[Gds] = channel.d1_q;
    state[Ggs] = toSource.conductance;
    state[Ggd] = toDrain.conductance;
    return storedFetPoint(state);
}

// The point to stamp. The device has converged when the last tangent has foretold its currents.
template <class Physics>
TransistorPoint nextPoint(const typename Physics::Instance& fet, int polarity, SimCircuit& ckt) {
    constexpr JunctionVoltages start{-1, -1};
    if (const auto preset = presetVoltages(fet, polarity, start, ckt)) {
        if (!isHeldOff(fet, ckt.mode) && !has(ckt.mode, Mode::SmallSignal)) ckt.markUnconverged(fet);
        return evaluate<Physics>(fet, *preset, ckt);
    }

    const TransistorPoint last = storedFetPoint(previousState(fet, ckt));
    const JunctionVoltages proposed = proposedVoltages(fet, polarity, ckt);
    const double v = fet.core.nodeVoltageSize(ckt.rhsPrev);
    if (canBypass(last, proposed, v, ckt)) return last;

    const auto [bias, limited] = limitStep(fet, proposed, last.voltages);
    const TransistorPoint point = evaluate<Physics>(fet, bias, ckt);
    if (limited || !currentsAgree(last.currentsAt(proposed), point.currents, point.termSizes(v), ckt)) {
        ckt.markUnconverged(fet);
    }
    return point;
}

}  // namespace fet_stages

template <class Physics>
ErrorCode loadFets(ModelList& models, SimCircuit& ckt) {
    for (auto [model, fet] : instancesOf<typename Physics::Instance>(models)) {
        fet.core.stampTangent(fet_stages::nextPoint<Physics>(fet, model.polarity, ckt), model.polarity, ckt.rhs);
        fet.outputResistor.stamp();
        fet.commonResistor.stamp();
    }
    return Ok;
}

template <class Physics>
void loadFetsDisto(ModelList& models, SimCircuit& ckt, DistoTerms& terms) {
    using namespace fet_stages;
    constexpr DistoQuantity current = DistoQuantity::Current;
    for (auto [model, fet] : instancesOf<typename Physics::Instance>(models)) {
        const TransistorCore& core = fet.core;
        const JunctionVoltages bias = core.voltagesIn(ckt.rhsPrev, model.polarity);
        terms.add(current, core.output(), channelCurrent<Physics, Taylor3>(fet, bias), {core.input(), core.output()},
                  model.polarity);
        terms.add(current, core.input(), gateCurrent<Taylor3>(fet, bias.input, ckt.gmin), model.polarity);
        terms.add(current, core.feedback(), gateCurrent<Taylor3>(fet, bias.feedback, ckt.gmin), model.polarity);
        Physics::addChargeTerms(fet, bias, terms);
    }
}

}  // namespace zarel
