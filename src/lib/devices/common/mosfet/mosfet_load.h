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
    const double capacitance = capacitor.half + last[q - 1] + capacitor.overlap;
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

inline void addGateCharges(MosTangent& tangent, MosInstance& mos, const MosBias& bias, const Channel<Taylor1>& channel,
                           SimCircuit& ckt) {
    if (mos.coxt == 0 && mos.covs == 0 && mos.covd == 0 && mos.covb == 0) return;

    const ChannelVoltages<Taylor1> v(bias.forward());
    auto [cgs, cgd, cgb] = DEVmeyerCaps(v.vgs, v.vgs - v.vds, channel.von, channel.vdsat, mos.tPhi, mos.coxt);
    if (chargeMode(mos, ckt.mode) < 0) std::swap(cgs, cgd);

    // Within a point the charge q1 + (v - v1)(c + c1 + overlap) moves with c as well, which follows the channel's
    // voltages, so its current's tangent has the slope ag0 (v - v1) dc too. Without it, a node that only such a
    // capacitance holds, as one inside a stack is when the cards give no overlaps, has a tangent of no capacitance as
    // soon as c reaches 0 at the edge of depletion, and Newton jumps between that side and the other.
    const bool followsIterate = has(ckt.mode, Mode::Tran) && !has(ckt.mode, Mode::InitTran | Mode::Predict);
    const MosBias last =
        has(ckt.mode, Mode::Tran) ? storedBias(ckt.state1(mos)) : MosBias{};  // only a transient has one
    const auto add = [&](MosDevice::Terminal terminal, MosInstance::Slot charge, const Taylor1& half, double overlap,
                         double voltage, double lastVoltage) {
        tangent.addBranch(Gate, terminal, chargeGate(mos, {charge, half.value, overlap, voltage, lastVoltage}, ckt),
                          voltage);
        if (followsIterate)
            tangent.addChannelFollower(Gate, terminal, ckt.integCoef[0] * (voltage - lastVoltage) * half, bias);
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
        const auto [bias, limited] = chooseBias(mos, model.type, mos.tVto, ckt);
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
