// The equations of KORM1: its size-dependent values, and its current and charges as functions of the voltages.
#include "devices/common/mosfet/mos_disto.h"
#include "devices/korm1/korm1.h"

namespace zarel {
namespace {

constexpr double vt = ENGvtNominal;
constexpr double noSubthreshold = 200;  // an `n0` from which there is no subthreshold current

// A value below a bound is the bound, which no voltage moves.
template <class Number>
Number raisedTo(const Number& x, double bound) {
    return x > bound ? x : Number(bound);
}

// The gate charge of a depleted channel, cwl k1 (sqrt(k1^2 + 4 vgbf) - k1) / 2.
template <class Number>
Number depletionCharge(double cwl, double k1, const Number& vgbf) {
    return 0.5 * cwl * k1 * (TAYsqrt(k1 * k1 + 4 * vgbf) - k1);
}

}  // namespace

ErrorCode updateModel(Korm1Model&) {
    return Ok;
}

ErrorCode updateInstance(const Korm1Model& model, Korm1Instance& device) {
    const std::optional<EffectiveSize> size = effectiveSize("K1", model, device);
    if (!size) return BadParam;
    device.gdOverlapCap = size->weff * model.cgdo;
    device.gsOverlapCap = size->weff * model.cgso;
    device.gbOverlapCap = device.l * model.cgbo;

    const double leffMicrons = size->leff * 1e6;
    const double weffMicrons = size->weff * 1e6;
    Korm1Sized& s = device.sized;
    foldTriples(korm1Triples, model, s, leffMicrons, weffMicrons);
    s.muz = model.muz;
    s.phi = std::max(s.phi, kormLeastPotential);
    s.k1 = std::max(s.k1, 0.0);
    s.k2 = std::max(s.k2, 0.0);
    device.vt0 = s.vfb + s.phi + std::sqrt(s.phi) * s.k1 - s.k2 * s.phi;

    const double gain = model.cox * weffMicrons / leffMicrons;
    s.muz *= gain;
    s.x2mz *= gain;
    s.mus *= gain;
    s.x2ms *= gain;
    s.x3ms = std::max(s.x3ms * gain, 0.0);
    return Ok;
}

namespace {

// The charges follow the threshold of the current but for the drain's lowering of the barrier,
// vth0 = vfb + phi + k1 sqrt(vp) - k2 vp, and its body factor a:
//
//     below the threshold              qg = cwl (vgs - vbs - vfb) in accumulation, where that is negative,
//                                      qg = cwl k1 (sqrt(k1^2 + 4 (vgs - vbs - vfb)) - k1) / 2 in depletion
//     linear         vds < vov0 / a    q0 and the integrals of the inversion charge density along the channel
//     saturation                       the same at vds = vov0 / a
//
// with qb = -qg below the threshold, vov0 = vgs - vth0, and q0 the depletion charge at vgs = vth0, which the layer
// keeps above the threshold; so the charges are continuous there, and a channel holds inversion charge wherever its
// current is that of strong inversion. Without k2 and under a reversed bulk that is cwl k1 sqrt(vp). In the linear
// region ent = vov0 - a vds / 2, kept above 1e-8.
//
// The lowering by the drain, et vds, stays out: in saturation it would make the drain charge grow with vds, a negative
// capacitance on the drain. Below the threshold the charges depend on vgs - vbs alone, under a forward-biased bulk too,
// where vp no longer follows vbs: the depletion layer lies between gate and bulk, and a source that moved it would
// steer the gate's charge while holding none. A node that reaches only such a source, as the one between two channels
// of a stack that are both off, would then have its tangents bend where the bulk turns forward, and its iterates would
// cycle about that point.
template <class Number>
void addStrongInversion(KormChannel<Number>& channel, const Korm1Model& model, const Korm1Instance& device,
                        const ChannelVoltages<Number>& v, const Number& a, const Number& vov0) {
    const Korm1Sized& s = device.sized;
    const Number& vgs = v.vgs;
    const Number& vds = v.vds;
    const double cwl = model.leff(device.l) * model.cox * model.weff(device.w) * 1e4;
    const Number gateAboveFlatBand = vgs - v.vbs - s.vfb;
    const auto belowInversion = [&](const Number& x) { return x < 0 ? cwl * x : depletionCharge(cwl, s.k1, x); };
    if (!(vov0 >= 0)) {
        channel.qg = belowInversion(gateAboveFlatBand);
        channel.qb = -channel.qg;
        return;
    }
    const Number q0 = belowInversion(gateAboveFlatBand - vov0);

    constexpr double leastEnt = 1e-8;
    const Number a1 = a * vds;
    const Number a3 = vds - a1;
    if (vds < raisedTo(vov0 / a, 0)) {
        const Number e2 = vov0 - 0.5 * a1;
        const bool entFloored = !(e2 > leastEnt);
        const Number ent = entFloored ? Number(leastEnt) : e2;
        const Number q5 = entFloored ? Number(2) : a1 / ent;
        const Number q7 = q5 / 12;
        const Number gate = cwl * (vov0 - 0.5 * vds + vds * q7);
        const Number bulk = cwl * (0.5 * a3 - a3 * q7);
        channel.qg = q0 + gate;
        channel.qb = -q0 + bulk;
        if (model.zeroChargeToDrain()) {
            channel.qd = -cwl * (0.5 * vov0 - 0.75 * a1 + 0.125 * a1 * q5);
        } else {
            const Number vcom = vov0 * vov0 / 6 - 0.125 * a1 * vov0 + 0.025 * a1 * a1;
            const Number q6 = entFloored ? Number(4.0 / 15) : vcom / (ent * ent);
            channel.qd = -cwl * (0.5 * (vov0 - a1) + a1 * q6);
        }
        channel.qs = -(gate + bulk + channel.qd);
        return;
    }

    const Number s3 = 1 / (3 * a);
    const Number gate = cwl * (vov0 - vov0 * s3);
    const Number bulk = cwl * (1 - a) * vov0 * s3;
    channel.qg = q0 + gate;
    channel.qb = -q0 + bulk;
    if (!model.zeroChargeToDrain()) channel.qd = -(4.0 / 15) * cwl * vov0;
    channel.qs = -(gate + bulk + channel.qd);
}

// Near and below the threshold a channel that has a subthreshold current also holds the charge of weak inversion, so
// that it holds charge wherever it conducts and a node that only such channels reach keeps a capacitance. With the
// current's subthreshold slope m = n vt, its overdrive is dv = m log(1 + exp(-|vov0| / m)), what the smooth
// m log(1 + exp(vov0 / m)) adds to max(vov0, 0): under m ln 2 at the threshold, and falling as exp(-|vov0| / m) on
// either side, so that beyond 40 m it is none. The gate holds (2/3) cwl dv, which the channel's ends share half and
// half at vds = 0, where they change roles, and as in saturation once vds is a few vt. The drain's part of n stays out,
// as the drain's lowering of the barrier does.
template <class Number>
void addWeakInversion(KormChannel<Number>& channel, const Korm1Model& model, const Korm1Instance& device,
                      const ChannelVoltages<Number>& v, const Number& vov0) {
    const Korm1Sized& s = device.sized;
    if (s.n0 >= noSubthreshold) return;
    const Number m = raisedTo(s.n0 + s.nb * v.vbs, 0.5) * vt;
    const Number x = vov0 / m;
    if (!(x > -weakChargeReach && x < weakChargeReach)) return;
    const double cwl = model.leff(device.l) * model.cox * model.weff(device.w) * 1e4;
    const Number charge = (2.0 / 3) * cwl * m * softPlusExcess(x);
    const double saturated = model.zeroChargeToDrain() ? 0 : 0.4;
    const Number toDrain = (saturated + (0.5 - saturated) * TAYexp(-v.vds / vt)) * charge;
    channel.qg += charge;
    channel.qd -= toDrain;
    channel.qs -= charge - toDrain;
}

template <class Number>
void addCharges(KormChannel<Number>& channel, const Korm1Model& model, const Korm1Instance& device,
                const ChannelVoltages<Number>& v, const Number& vp, const Number& sq, const Number& a) {
    const Korm1Sized& s = device.sized;
    const Number vov0 = v.vgs - (s.vfb + s.phi + s.k1 * sq - s.k2 * vp);
    addStrongInversion(channel, model, device, v, a, vov0);
    addWeakInversion(channel, model, device, v, vov0);
}

}  // namespace

// The current is the sum of a strong-inversion current, which degrades with the gate and drain fields and saturates
// at vdsat, and a subthreshold current, which grows with exp(vov / (n vt)) up to a limit.
template <class Number>
KormChannel<Number> korm1Channel(const Korm1Model& model, const Korm1Instance& device, const ChannelVoltages<Number>& v,
                                 bool withCharges) {
    const Korm1Sized& s = device.sized;
    const double vdd = model.vdd;
    const Number& vgs = v.vgs;
    const Number& vbs = v.vbs;
    const Number& vds = v.vds;

    // Degradation by the gate and drain fields, and the lowering of the barrier by the drain.
    const Number gateField = s.u0 + s.x2u0 * vbs;
    const Number ug = gateField > 0 ? gateField : Number(0);
    const Number drainField = s.u1 + s.x2u1 * vbs + s.x3u1 * (vds - vdd);
    const double lengthMicrons = device.l * 1e6 - model.dl;
    const Number ud = drainField > 0 ? drainField / lengthMicrons : Number(0);
    Number et = s.eta + s.x2e * vbs + s.x3e * (vds - vdd);
    if (et <= 0) et = 0;
    if (et > 1) et = 1;

    // The threshold and the body factor. Under a forward-biased bulk the potential vp falls on as phi^2 / (phi + vbs),
    // which meets phi - vbs with its slope at vbs = 0: a reversed device whose source is tied to its bulk sits there,
    // and a kink would turn its slopes with the sign of vds.
    const Number vp = vbs <= 0 ? s.phi - vbs : s.phi * s.phi / (s.phi + vbs);
    const Number sq = TAYsqrt(vp);
    const Number vth = s.vfb + s.phi + s.k1 * sq - s.k2 * vp - et * vds;
    const Number vov = vgs - vth;
    const Number g = 1 - 1 / (1.744 + 0.8364 * vp);
    const Number a = raisedTo(1 + 0.5 * g * s.k1 / sq, 1);

    KormChannel<Number> channel{.von = valueOf(vth)};
    if (vov >= 0) {
        // The mobility: above vdd a line, below it the parabola from its zero-field value that meets the line.
        Number beta;
        if (vds > vdd || vdd <= 0) {
            beta = s.mus + s.x2ms * vbs + s.x3ms * (vds - vdd);
        } else {
            const Number b0 = s.muz + s.x2mz * vbs;
            const Number bv = s.mus + s.x2ms * vbs;
            const Number c1 = (b0 - bv + s.x3ms * vdd) / (vdd * vdd);
            const Number c2 = 2 * (bv - b0) / vdd - s.x3ms;
            beta = (c1 * vds + c2) * vds + b0;
        }
        const Number bd = beta / raisedTo(1 + ug * vov, 1);

        // Velocity saturation shortens the linear region.
        const Number vc = raisedTo(ud * vov / a, 0);
        const Number kk = 0.5 * (1 + vc + TAYsqrt(1 + 2 * vc));
        const Number vdsat = raisedTo(vov / (a * TAYsqrt(kk)), 0);
        channel.vdsat = valueOf(vdsat);
        if (vds < vdsat) {
            channel.ids = bd * (vov - 0.5 * a * vds) * vds / raisedTo(1 + ud * vds, 1);
        } else {
            channel.ids = 0.5 * bd * vov * vov / (a * kk);
        }
    }

    // Below and near the threshold, a current that ends at `lim` and vanishes with vds.
    if (s.n0 < noSubthreshold) {
        constexpr double largestExponent = 80;
        const double lim = 4.5 * vt * vt * s.muz;
        const Number n = raisedTo(s.n0 + s.nb * vbs + s.nd * vds, 0.5);
        const Number exponent = vov / (n * vt);
        const Number growth =
            (6.04965 / 4.5) * (exponent < largestExponent ? TAYexp(exponent) : Number(std::exp(largestExponent)));
        channel.ids += (1 - TAYexp(-vds / vt)) * lim * growth / (1 + growth);
    }
    if (withCharges) addCharges(channel, model, device, v, vp, sq, a);
    return channel;
}

template KormChannel<Taylor3> korm1Channel(const Korm1Model&, const Korm1Instance&, const ChannelVoltages<Taylor3>&,
                                           bool);

// The current is never negative, and where it is held at 0 so are its slopes. Where it is 0 of itself, at vds = 0, it
// keeps them: there a conducting channel's conductance is largest, and a node that the channel holds at a rail would
// otherwise see nothing that holds it there, and leave and come back at each iterate. Elsewhere the slopes are those
// of the current, whatever their sign: under a forward-biased bulk the body factor grows as vp falls and the current
// falls with it, and under a bulk reversed past the peak of k1 sqrt(vp) - k2 vp the threshold falls again. A tangent
// whose slope there were raised to 0 would promise currents that the device does not carry, and the iterates of a
// large circuit, which pass through such biases on their way to its operating point, would follow it astray.
KormChannel<Taylor1> channelAt(const Korm1Model& model, const Korm1Instance& device, const MosBias& forward,
                               bool withCharges) {
    KormChannel<Taylor1> channel = korm1Channel(model, device, ChannelVoltages<Taylor1>(forward), withCharges);
    if (!(channel.ids.value >= 0)) channel.ids = 0;
    return channel;
}

// The channel's current and charges, the junctions' currents and charges. The overlaps are linear, and so distort
// nothing.
void K1loadDisto(ModelList& models, SimCircuit& ckt, DistoTerms& terms) {
    using enum MosDevice::Terminal;
    for (auto [model, device] : instancesOf<Korm1Instance>(models)) {
        const MosBias bias = solvedBias(device, model.type, ckt.rhsPrev);
        const KormChannel<Taylor3> channel =
            korm1Channel(model, device, ChannelVoltages<Taylor3>(bias.forward()), true);
        const ChannelBranches branches = channelBranches(device, bias);
        terms.add(DistoQuantity::Current, branches.channel, channel.ids, branches.controls, model.type);
        terms.add(DistoQuantity::Charge, branches.gateToSource, channel.qg, branches.controls, model.type);
        terms.add(DistoQuantity::Charge, {device.inner(Bulk), branches.channel.neg}, channel.qb, branches.controls,
                  model.type);
        terms.add(DistoQuantity::Charge, branches.channel, channel.qd, branches.controls, model.type);
        addJunctionTerms(terms, device, model.type, bias);
    }
}

}  // namespace zarel
