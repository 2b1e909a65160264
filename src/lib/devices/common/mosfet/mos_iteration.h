// The stages of a Newton load that all insulated-gate transistors share: choosing and limiting the voltages, and
// recording the currents of the junctions and the channel. They are inline because a large circuit spends its time
// here.
#pragma once

#include "devices/common/mosfet/mos_device.h"
#include "engine/limiting.h"

namespace zarel {

inline MosBias solvedBias(const MosDevice& device, int type, std::span<const double> solution) {
    using enum MosDevice::Terminal;
    return {.vgs = type * device.branch(Gate, Source).voltage(solution),
            .vds = type * device.branch(Drain, Source).voltage(solution),
            .vbs = type * device.branch(Bulk, Source).voltage(solution)};
}

inline MosBias storedBias(const double* state) {
    return {.vgs = state[MosDevice::Vgs], .vds = state[MosDevice::Vds], .vbs = state[MosDevice::Vbs]};
}

inline void storeBias(double* state, const MosBias& bias) {
    state[MosDevice::Vbd] = bias.vbd();
    state[MosDevice::Vbs] = bias.vbs;
    state[MosDevice::Vgs] = bias.vgs;
    state[MosDevice::Vds] = bias.vds;
}

inline MosBias predictedBias(const MosDevice& device, const SimCircuit& ckt) {
    return {.vgs = DEVpredictState(ckt, device.stateBase + MosDevice::Vgs),
            .vds = DEVpredictState(ckt, device.stateBase + MosDevice::Vds),
            .vbs = DEVpredictState(ckt, device.stateBase + MosDevice::Vbs)};
}

// Whether the device is kept at 0 V, as one marked `off` is until the rest of the circuit has settled.
inline bool isHeldOff(const MosDevice& device, Mode mode) {
    return device.off && has(mode, Mode::InitJunctions | Mode::Fix);
}

// Where an operating point begins its search: at the initial voltages or, without any, at the threshold vto (with the
// sign that it has on the card) and with the junctions reversed. A transient from initial conditions starts there too,
// but with neither junction beyond its vcrit.
inline MosBias startBias(const MosDevice& device, int type, double vto, Mode mode) {
    if (device.off) return {};
    const bool hasInitial = device.icvds != 0 || device.icvgs != 0 || device.icvbs != 0;
    if (!hasInitial && !startsFromIc(mode)) return {.vgs = type * vto, .vds = 0, .vbs = -1};
    const MosBias initial{.vgs = type * device.icvgs, .vds = type * device.icvds, .vbs = type * device.icvbs};
    if (!startsFromIc(mode)) return initial;
    const double vbs = DEVstartJunction(initial.vbs, device.sourceJunction.vcrit);
    const double vbd = DEVstartJunction(initial.vbd(), device.drainJunction.vcrit);
    return {.vgs = initial.vgs, .vds = vbs - vbd, .vbs = vbs};
}

struct LimitedBias {
    MosBias bias;
    bool limited;  // the iteration must go on
};

// Limits the step from `old` to `next`: the gate against the end of the channel that was the source, then the voltage
// along the channel, then the junction at the end that now is the source.
inline LimitedBias limitStep(const MosDevice& device, int type, const MosBias& next, const MosBias& old,
                             bool limitsReverseVds = true) {
    const double von = type * device.von;
    MosBias bias = next;
    if (old.vds >= 0) {
        bias.vgs = DEVclampGate(next.vgs, old.vgs, von);
        bias.vds = DEVclampVds(bias.vgs - next.vgd(), old.vds);
    } else {
        const double vgd = DEVclampGate(next.vgd(), old.vgd(), von);
        bias.vds = next.vgs - vgd;
        if (limitsReverseVds) bias.vds = -DEVclampVds(-bias.vds, -old.vds);
        bias.vgs = vgd + bias.vds;
    }

    if (bias.vds >= 0) {
        const auto [vbs, limited] = DEVclampJunction(next.vbs, old.vbs, device.vt, device.sourceJunction.vcrit);
        bias.vbs = vbs;
        return {bias, limited};
    }
    const auto [vbd, limited] = DEVclampJunction(next.vbd(), old.vbd(), device.vt, device.drainJunction.vcrit);
    bias.vbs = vbd + bias.vds;
    return {bias, limited};
}

// The voltages to evaluate the device at: start values, a prediction or the last iterate. `vto` is the threshold with
// the sign that it has on the card.
inline LimitedBias chooseBias(const MosDevice& device, int type, double vto, SimCircuit& ckt) {
    if (has(ckt.mode, Mode::InitJunctions)) return {startBias(device, type, vto, ckt.mode), true};
    if (isHeldOff(device, ckt.mode)) return {{}, false};
    const bool predicts = has(ckt.mode, Mode::InitTran | Mode::Predict);
    const MosBias next = predicts ? predictedBias(device, ckt) : solvedBias(device, type, ckt.rhsPrev);
    const MosBias old = storedBias(predicts ? ckt.state1(device) : ckt.state0(device));
    return limitStep(device, type, next, old, !ckt.oldlimit);
}

// exp(v / vt), kept below the largest double.
inline double junctionGrowth(double v, double vt) {
    constexpr double largestExponent = 709;
    return std::exp(std::min(v / vt, largestExponent));
}

// A reversed junction follows its tangent at 0 V.
inline void evaluateJunction(BulkJunction& junction, double v, double vt, double gmin) {
    const double slopeAtZero = junction.isat / vt;
    if (v <= 0) {
        junction.current = slopeAtZero * v;
        junction.conductance = slopeAtZero + gmin;
    } else {
        const double growth = junctionGrowth(v, vt);
        junction.current = junction.isat * (growth - 1);
        junction.conductance = slopeAtZero * growth + gmin;
    }
}

inline void evaluateJunctions(MosDevice& device, const MosBias& bias, double gmin) {
    evaluateJunction(device.drainJunction, bias.vbd(), device.vt, gmin);
    evaluateJunction(device.sourceJunction, bias.vbs, device.vt, gmin);
}

// The voltages of a forward bias as the variables of a channel equation: p is vgs, q is vbs and r is vds.
template <Taylor Number>
struct ChannelVoltages {
    Number vgs, vbs, vds;

    explicit ChannelVoltages(const MosBias& forward)
        : vgs(variableP<Number>(forward.vgs)),
          vbs(variableQ<Number>(forward.vbs)),
          vds(variableR<Number>(forward.vds)) {}
};

// What a channel equation gives for those voltages, with their slopes.
template <class Number>
struct Channel {
    Number ids = 0;    // from the acting drain to the acting source, A
    Number von = 0;    // V
    Number vdsat = 0;  // V
};

// Makes the channel at this bias the device's operating point. The junctions must have been evaluated.
inline void recordChannel(MosDevice& device, int type, const MosBias& bias, const Channel<Taylor1>& channel) {
    device.mode = bias.vds >= 0 ? 1 : -1;
    device.von = type * channel.von.value;
    device.vdsat = type * channel.vdsat.value;
    device.cd = device.mode * channel.ids.value - device.drainJunction.current;
    device.gm = channel.ids.d1_p;
    device.gmbs = channel.ids.d1_q;
    device.gds = channel.ids.d1_r;
}

}  // namespace zarel
