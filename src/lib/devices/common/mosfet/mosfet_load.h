// The loads that evaluate a MOSFET level's drain current: the Newton load, and the listing of distortion terms.
#pragma once

#include "devices/common/mosfet/mos_iteration.h"
#include "devices/common/mosfet/mos_stamp.h"
#include "devices/common/mosfet/mosfet.h"
#include "engine/meyer.h"

namespace zarel {

namespace mosfet {

using enum MosDevice::Terminal;
using enum MosInstance::Slot;

// Stores a junction's charge in its slot. In a transient the junction also carries that charge's current, which is the
// result.
inline double chargeJunction(MosInstance& mos, BulkJunction& junction, int slot, double v, SimCircuit& ckt) {
    junction.capacitance = 0;
    if (junction.bottomCap == 0 && junction.sidewallCap == 0) return 0;

    double* state = ckt.state0(mos) + slot;
    const StoredCharge stored = mos.depletionCharge(junction, v);
    junction.capacitance = stored.capacitance;
    state[0] = stored.charge;
    state[1] = 0;
    if (has(ckt.mode, Mode::Tran)) {
        junction.conductance += DEVintegrateCharge(ckt, stored.capacitance, mos.stateBase + slot).conductance;
        junction.current += state[1];
    }
    return state[1];
}

// One of the three capacitors from the gate to the other terminals.
struct GateCapacitor {
    MosInstance::Slot charge;
    double half;         // of its Meyer capacitance, F
    double overlap;      // F
    double voltage;      // V
    double lastVoltage;  // at the last time point, V
};

// The capacitance that carries a gate capacitor's charge over the step: the halves of its Meyer capacitance at both
// ends of the step, with the overlap. The slot before the charge keeps the half.
inline double stepCapacitance(const MosInstance& mos, const GateCapacitor& capacitor, SimCircuit& ckt) {
    return capacitor.half + ckt.state1(mos)[capacitor.charge - 1] + capacitor.overlap;
}

// Meyer's model gives capacitances only. So over a time step a charge grows by the step of its voltage times the mean
// of the capacitances at both ends.
inline Linearised chargeGate(const MosInstance& mos, const GateCapacitor& capacitor, SimCircuit& ckt) {
    const int q = capacitor.charge;
    double* now = ckt.state0(mos);
    now[q - 1] = capacitor.half;
    if (!has(ckt.mode, Mode::Tran)) {
        now[q] = capacitor.voltage * (2 * capacitor.half + capacitor.overlap);
        now[q + 1] = 0;
        return {};
    }

    const double* last = ckt.state1(mos);
    const double capacitance = stepCapacitance(mos, capacitor, ckt);
    now[q] = has(ckt.mode, Mode::InitTran | Mode::Predict)
                 ? DEVpredictState(ckt, mos.stateBase + q)
                 : last[q] + (capacitor.voltage - capacitor.lastVoltage) * capacitance;
    if (has(ckt.mode, Mode::InitTran)) return {};

    // A capacitor of no capacitance keeps its charge exactly. The trapezoid would still give it the current -i1 of the
    // last point, and then +i1, and so on: a current that nothing damps, which drives a node that no other
    // capacitance holds as far as its leakage lets it.
    const double conductance = DEVintegrateCharge(ckt, capacitance, mos.stateBase + q).conductance;
    if (capacitance == 0) now[q + 1] = 0;
    return {.current = now[q + 1], .conductance = conductance};
}

// Meyer's split puts all of the channel's capacitance on the source side in weak inversion and in saturation, so the
// gate charge jumps where vds changes sign: by (cs - cd)(v - v1) for a capacitance cs that moves from one side to the
// other. A device that sits at vds = 0, as one in a stack under a gate output at 0 does, has iterates of either sign,
// and Newton settles into a cycle between them, each side's tangent pointing at the other.
//
// So within a time point the split may turn only once: it follows the channel's direction from the point's first
// iterate until that direction turns back, and then stays. Where the split and the channel disagree, the capacitances
// of the channel's source end stay on the split's source terminal; at vds = 0 both ends see the same, so the charge
// is continuous there. A point whose channel turns once, as an output that dips below its rail before it swings
// through, ends with the split of its own direction.
inline int chargeMode(MosInstance& mos, Mode mode) {
    const bool startsPoint = !has(mode, Mode::Tran) || has(mode, Mode::InitTran | Mode::Predict);
    if (startsPoint || (mos.mode != mos.chargeMode && !mos.chargeModeTurned)) {
        mos.chargeModeTurned = !startsPoint;
        mos.chargeMode = mos.mode;
    }
    return mos.chargeMode;
}

// Whether a load is a transient's iterate after the first of its time point, which starts from a prediction.
constexpr bool iteratesWithinPoint(Mode mode) {
    return has(mode, Mode::Tran) && !has(mode, Mode::InitTran | Mode::Predict);
}

// The bias seen from the drain when `reversed`.
inline MosBias framed(const MosBias& bias, bool reversed) {
    return reversed ? bias.reversed() : bias;
}

// Meyer's capacitances reach zero with a flat side: cgs at the edge of depletion, vgst = -phi/2, and cgd at the edge
// of saturation, vds = vdsat. A node that only such a capacitance holds, as a stack node or a gate output is on cards
// without overlaps, can have its solution on that edge: its current there is
//     g(x) = ag0 (v - v1) c(x) + i(x),
// with c = 0 on the flat side and i a leakage or a saturated channel current. From the flat side the tangent sees no
// capacitance, so the next iterate lands far beyond the edge; from there the tangent's root lies back on the flat
// side, and Newton cycles between the two at every step, however short. So an iterate that leaves the flat side stops
// where Newton heads for the root without crossing the edge again:
//   - Into inversion, g is convex in the gate voltage over weak inversion (c rises linearly from the edge and v - v1
//     with it), and Newton on a convex, rising g comes down on the root from above without passing it. An iterate that
//     leaves depletion past the middle of weak inversion, vgst = -phi/4, is evaluated there, with the drain and the
//     body where they were: the end that the gate rises against is the end that the new iterate makes the source.
//   - Into the linear region, c = (cox/3) (1 - vdsat^2 / (vdsat + w)^2) grows with the distance w = vdsat - vds,
//     and g'' = 2 c' + (v - v1) c'' is (4 - 6 (v - v1) / vdsat) (cox/3) / vdsat at the edge: g is concave in w once
//     the gate-drain voltage has moved by more than 2/3 vdsat over the step, as it has for a node that the channel
//     swings. Newton on a concave, rising g goes up to the root from below without passing it, so the iterate is
//     evaluated just inside the edge. A channel that crosses this edge at all normally goes on into the linear
//     region; only one that has come back into saturation within the point is stopped.
// Either stop is made once a point, so that an iterate that has to cross the edge can still do so, and only where no
// overlap holds the gate and the capacitance was zero at the last point too.
inline bool stopAtChargeEdge(MosInstance& mos, int type, MosBias& bias, SimCircuit& ckt) {
    if (!iteratesWithinPoint(ckt.mode)) {
        mos.edgeStops = 0;
        mos.reenteredSaturation = false;
        return false;
    }
    if (mos.coxt == 0) return false;
    constexpr unsigned atDepletion = 1;
    constexpr unsigned atSaturation = 2;
    constexpr double insideLinear = 1e-6;  // of vdsat

    const double* now = ckt.state0(mos);
    const double* last = ckt.state1(mos);
    const auto uncharged = [&](MosInstance::Slot half, double overlap) {
        return now[half] + last[half] + overlap == 0;
    };
    const MosBias old = storedBias(now);
    const double von = type * mos.von;
    const double vdsat = type * mos.vdsat;

    // Into inversion, in the direction of the new iterate.
    const bool newReversed = bias.vds < 0;
    const auto frameOfNew = [newReversed](const MosBias& b) { return framed(b, newReversed); };
    const double middle = von - mos.tPhi / 4;
    if (!(mos.edgeStops & atDepletion) && uncharged(Capgs, mos.covs) && uncharged(Capgd, mos.covd) &&
        frameOfNew(old).vgs <= von - mos.tPhi / 2 && frameOfNew(bias).vgs > middle) {
        MosBias stop = frameOfNew(old);
        stop.vgs = middle;
        bias = frameOfNew(stop);
        mos.edgeStops |= atDepletion;
        return true;
    }

    // Into the linear region, in the direction of the old iterate.
    const bool reversed = old.vds < 0;
    const auto frameOfOld = [reversed](const MosBias& b) { return framed(b, reversed); };
    const MosBias from = frameOfOld(old);
    MosBias to = frameOfOld(bias);
    if (from.vgs > von && from.vds < vdsat && to.vgs > von && to.vds >= vdsat) mos.reenteredSaturation = true;
    const bool drainUncharged = reversed ? uncharged(Capgs, mos.covs) : uncharged(Capgd, mos.covd);
    const double edge = vdsat * (1 - insideLinear);
    if (!(mos.edgeStops & atSaturation) && mos.reenteredSaturation && drainUncharged && from.vgs > von &&
        from.vds >= vdsat && to.vgs > von && to.vds < edge) {
        to.vds = edge;
        bias = frameOfOld(to);
        mos.edgeStops |= atSaturation;
        return true;
    }
    return false;
}

// Within a point the charge of a gate capacitor, q = q1 + (v - v1) C with C = c + c1 + overlap, has the slopes
//     dq/dvg = C + (v - v1) dc/dvg,    -dq/dvx = C - (v - v1) dc/dvx
// by the voltage of the gate and by that of the other terminal, x; c follows the channel's voltages. Once the
// capacitor's voltage has moved far over the step, (v - v1) dc can outweigh C: the charge then falls where its voltage
// rises, the tangents there and where it rises again can point at each other, and Newton cycles between them. Where
// the split agrees with the channel that is the exact tangent of Meyer's charge, and a shorter step, which moves the
// voltages less, ends such a cycle. It does not
//   - where the split disagrees with the channel, as it can only after `chargeMode` has turned it within the point and
//     the channel has turned back: each of the two terminals holds the capacitance of the channel's other end, which
//     rises with |vds| on either side of vds = 0, where Meyer's own split is smooth, and the drain of a gate's output
//     that its input's edge has first pushed beyond the rail, and that the channel then pulls through to the other,
//     moves several vdsat over any step;
//   - at the first point of a run from initial conditions, whose gates and stack nodes move volts at any step: the
//     gate-bulk capacitance, cox/2 in accumulation, falls to 0 over depletion and weak inversion while the gate-source
//     capacitance rises from 0 to cox/3 over weak inversion alone, so the top device of a stack, its gate and source
//     both volts from where they were, has iterates in depletion and in saturation, each on a tangent of C alone or of
//     a falling charge, and none in between.
// So there the tangent follows c only where both slopes keep their signs, and otherwise as if c held still. The
// charge is Meyer's at every iterate, so a point converges to the same solution.
//
// Where the split disagrees, c is held still only by each of the channel's voltages that turns a slope and moves that
// slope's terminal alone: vgs for the gate, vds for x on the channel's drain, vbs for x on the bulk. The channel's
// source then keeps its slope -(v - v1) dc/dvs, and that slope can be all the capacitance a node has: a stack node on
// cards without overlaps, which a device in weak inversion at vds = 0 ties to the next node, is held near the edge of
// depletion by the follower of that device's channel source alone, since C there goes to 0 and falls below (v - v1)
// dc/dvds, which the drain's lowering of the threshold gives. Newton without that slope lands on the edge, where
// nothing holds the node, and then cycles between the edge and deep inside weak inversion. Only the capacitor on the
// channel's source, whose voltage moves all three, still has the slope C alone when one of its slopes would turn.
inline Taylor1 followedSlopes(const GateCapacitor& capacitor, Taylor1 half, MosDevice::Terminal terminal,
                              double capacitance, const MosBias& bias, bool splitDisagrees) {
    const double moved = capacitor.voltage - capacitor.lastVoltage;
    const auto gateKeepsSign = [&] { return capacitance + moved * slopeByTerminal(half, Gate, bias) >= 0; };
    const auto otherKeepsSign = [&] { return capacitance - moved * slopeByTerminal(half, terminal, bias) >= 0; };
    if (!splitDisagrees) return gateKeepsSign() && otherKeepsSign() ? half : Taylor1{};

    if (!gateKeepsSign()) half.d1_p = 0;
    if (otherKeepsSign()) return half;
    if (terminal == Bulk) {
        half.d1_q = 0;
    } else if (terminal != channelSource(bias)) {
        half.d1_r = 0;
    } else {
        return {};
    }
    return half;
}

inline void addGateCharges(MosTangent& tangent, MosInstance& mos, const MosBias& bias, const Channel<Taylor1>& channel,
                           SimCircuit& ckt) {
    if (mos.coxt == 0 && mos.covs == 0 && mos.covd == 0 && mos.covb == 0) return;

    const ChannelVoltages<Taylor1> v(bias.forward());
    auto [cgs, cgd, cgb] = DEVmeyerCaps(v.vgs, v.vgs - v.vds, channel.von, channel.vdsat, mos.tPhi, mos.coxt);
    const int split = chargeMode(mos, ckt.mode);
    if (split < 0) std::swap(cgs, cgd);

    // Within a point the charge q1 + (v - v1)(c + c1 + overlap) moves with c as well, which follows the channel's
    // voltages, so its current's tangent has the slope ag0 (v - v1) dc too. Without it, a node that only such a
    // capacitance holds, as one inside a stack is when the cards give no overlaps, has a tangent of no capacitance as
    // soon as c reaches 0 at the edge of depletion, and Newton jumps between that side and the other.
    const bool followsIterate = iteratesWithinPoint(ckt.mode);
    const MosBias last =
        has(ckt.mode, Mode::Tran) ? storedBias(ckt.state1(mos)) : MosBias{};  // only a transient has one
    const auto add = [&](MosDevice::Terminal terminal, MosInstance::Slot charge, const Taylor1& half, double overlap,
                         double voltage, double lastVoltage) {
        const GateCapacitor capacitor{charge, half.value, overlap, voltage, lastVoltage};
        tangent.addBranch(Gate, terminal, chargeGate(mos, capacitor, ckt), voltage);
        if (!followsIterate) return;
        const bool exact = split == mos.mode && !ckt.leavesInitialConditions;
        const Taylor1 slopes = exact ? half
                                     : followedSlopes(capacitor, half, terminal, stepCapacitance(mos, capacitor, ckt),
                                                      bias, split != mos.mode);
        tangent.addChannelFollower(Gate, terminal, ckt.integCoef[0] * (voltage - lastVoltage) * slopes, bias);
    };
    add(Source, Qgs, cgs, mos.covs, bias.vgs, last.vgs);
    add(Drain, Qgd, cgd, mos.covd, bias.vgd(), last.vgd());
    add(Bulk, Qgb, cgb, mos.covb, bias.vgb(), last.vgb());
}

// Lists the channel, the gate charges and the junctions of one instance.
void addDistoTerms(DistoTerms& terms, const MosInstance& mos, int type, const MosBias& bias,
                   const Channel<Taylor3>& channel);

}  // namespace mosfet

template <class Instance>
[[gnu::flatten]] ErrorCode MOSloadMatrix(ModelList& models, SimCircuit& ckt) {
    using namespace mosfet;
    const bool storesCharge = has(ckt.mode, Mode::Tran | Mode::TranOp | Mode::SmallSignal);
    for (auto [model, mos] : instancesOf<Instance>(models)) {
        auto [bias, limited] = chooseBias(mos, model.type, mos.tVto, ckt);
        if (stopAtChargeEdge(mos, model.type, bias, ckt)) limited = true;
        if (limited) ckt.markUnconverged(mos);
        storeBias(ckt.state0(mos), bias);

        // The currents.
        evaluateJunctions(mos, bias, ckt.gmin);
        const Channel<Taylor1> channel = drainCurrent(model, mos, ChannelVoltages<Taylor1>(bias.forward()), ckt);
        recordChannel(mos, model.type, bias, channel);

        // The charges, and in a transient their currents.
        MosTangent tangent;
        if (storesCharge) {
            mos.cd -= chargeJunction(mos, mos.drainJunction, Qbd, bias.vbd(), ckt);
            chargeJunction(mos, mos.sourceJunction, Qbs, bias.vbs, ckt);
            addGateCharges(tangent, mos, bias, channel, ckt);
        }

        tangent.addOperatingPoint(mos, bias, channel.ids.value, ckt.gmin);
        tangent.stamp(mos, model.type, ckt.rhs);
    }
    return Ok;
}

template <class Instance>
void MOSloadDisto(ModelList& models, SimCircuit& ckt, DistoTerms& terms) {
    for (auto [model, mos] : instancesOf<Instance>(models)) {
        const MosBias bias = solvedBias(mos, model.type, ckt.rhsPrev);
        const Channel<Taylor3> channel = drainCurrent(model, mos, ChannelVoltages<Taylor3>(bias.forward()), ckt);
        mosfet::addDistoTerms(terms, mos, model.type, bias, channel);
    }
}

}  // namespace zarel
