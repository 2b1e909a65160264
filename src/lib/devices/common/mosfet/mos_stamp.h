// The stamp of an insulated-gate transistor. Its many branches all lie among four nodes, so they are summed here first,
// where the compiler can keep them in registers, and each matrix element is then touched once.
#pragma once

#include "devices/common/mosfet/mos_device.h"

namespace zarel {

// The admittances among the inner terminals: double for a Newton load, Complex for a small-signal one.
template <class Number>
class MosAdmittances {
public:
    using Terminal = MosDevice::Terminal;
    using enum MosDevice::Terminal;

    // A current from pos to neg that follows the voltage from controlPos to controlNeg.
    void addControlled(Terminal pos, Terminal neg, Terminal controlPos, Terminal controlNeg, Number slope) {
        y_[pos][controlPos] += slope;
        y_[pos][controlNeg] -= slope;
        y_[neg][controlPos] -= slope;
        y_[neg][controlNeg] += slope;
    }

    void addBetween(Terminal pos, Terminal neg, Number admittance) { addControlled(pos, neg, pos, neg, admittance); }

    // The channel and the two junctions at the device's operating point.
    void addConductances(const MosDevice& device) {
        const auto addTransconductances = [&](Terminal drain, Terminal source) {
            addControlled(drain, source, Gate, source, device.gm);
            addControlled(drain, source, Bulk, source, device.gmbs);
        };
        if (device.mode > 0) {
            addTransconductances(Drain, Source);
        } else {
            addTransconductances(Source, Drain);
        }
        addBetween(Drain, Source, device.gds);
        addBetween(Bulk, Drain, device.drainJunction.conductance);
        addBetween(Bulk, Source, device.sourceJunction.conductance);
    }

    // Adds the sums and the series resistances to the matrix.
    void stamp(const MosDevice& device) const {
#pragma GCC unroll 4
        for (int row = 0; row < TerminalCount; ++row) {
#pragma GCC unroll 4
            for (int column = 0; column < TerminalCount; ++column) addTo(device.elements[row][column], y_[row][column]);
        }
        if (device.drainconductance != 0) stampConductance(device.drainElements, device.drainconductance);
        if (device.sourceconductance != 0) stampConductance(device.sourceElements, device.sourceconductance);
    }

private:
    Number y_[TerminalCount][TerminalCount]{};
};

// The terminal that acts as the channel's source at `bias`.
constexpr MosDevice::Terminal channelSource(const MosBias& bias) {
    return bias.vds >= 0 ? MosDevice::Source : MosDevice::Drain;
}

// The slope of a function of the channel's voltages (vgs, vbs and vds as the channel sees them at `bias`) by the
// voltage of one terminal. The channel's source lowers all three as it rises.
constexpr double slopeByTerminal(const Taylor1& f, MosDevice::Terminal terminal, const MosBias& bias) {
    if (terminal == MosDevice::Gate) return f.d1_p;
    if (terminal == MosDevice::Bulk) return f.d1_q;
    if (terminal == channelSource(bias)) return -(f.d1_p + f.d1_q + f.d1_r);
    return f.d1_r;
}

// The device linearised about a bias: the admittances, and beside them the fixed parts of the currents.
class MosTangent : public MosAdmittances<double> {
public:
    // A fixed current from pos to neg.
    void addCurrent(Terminal pos, Terminal neg, double current) {
        leaving_[pos] += current;
        leaving_[neg] -= current;
    }

    // A nonlinear branch as its tangent at the given voltage.
    void addBranch(Terminal pos, Terminal neg, Linearised tangent, double voltage) {
        addBetween(pos, neg, tangent.conductance);
        addCurrent(pos, neg, tangent.current - tangent.conductance * voltage);
    }

    // A current from pos to neg that follows the channel's voltages, vgs, vbs and vds as the channel sees them, with
    // the slopes p, q and r, linearised at `bias`.
    void addChannelFollower(Terminal pos, Terminal neg, const Taylor1& slopes, const MosBias& bias) {
        const Terminal source = channelSource(bias);
        const Terminal drain = source == Source ? Drain : Source;
        const MosBias forward = bias.forward();
        addControlled(pos, neg, Gate, source, slopes.d1_p);
        addControlled(pos, neg, Bulk, source, slopes.d1_q);
        addControlled(pos, neg, drain, source, slopes.d1_r);
        addCurrent(pos, neg, -(slopes.d1_p * forward.vgs + slopes.d1_q * forward.vbs + slopes.d1_r * forward.vds));
    }

    // The channel, which carries ids in its forward direction, and the two junctions with gmin across them.
    void addOperatingPoint(const MosDevice& device, const MosBias& bias, double ids, double gmin) {
        const auto fixedPart = [&](const BulkJunction& junction, double v) {
            return junction.current - (junction.conductance - gmin) * v;
        };
        const auto [vgs, vds, vbs] = bias.forward();
        addConductances(device);
        addCurrent(Drain, Source, device.mode * (ids - device.gds * vds - device.gm * vgs - device.gmbs * vbs));
        addCurrent(Bulk, Drain, fixedPart(device.drainJunction, bias.vbd()));
        addCurrent(Bulk, Source, fixedPart(device.sourceJunction, bias.vbs));
    }

    void stamp(const MosDevice& device, int type, std::span<double> rhs) const {
        MosAdmittances::stamp(device);
        rhs[device.inner(Drain)] -= type * leaving_[Drain];
        rhs[device.inner(Gate)] -= type * leaving_[Gate];
        rhs[device.inner(Source)] -= type * leaving_[Source];
        rhs[device.inner(Bulk)] -= type * leaving_[Bulk];
    }

private:
    double leaving_[TerminalCount]{};  // what leaves each node through the device, A
};

}  // namespace zarel
