// The equations of KORM2: its shared size-dependent values, and its current and charges as functions of the
// voltages.
#include "devices/korm2/korm2.h"

#include <bit>
#include <optional>

namespace zarel {

std::size_t Korm2Model::SizeHash::operator()(const SizeKey& key) const {
    const std::size_t w = std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(key.w));
    return w ^ (std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(key.l)) + 0x9e3779b97f4a7c15 + (w << 6));
}

namespace {

using Number = Taylor1;

// A bound moves the value alone; the slopes stay those of the expression.
void holdAbove(Number& x, double bound) {
    if (!(x.value >= bound)) x.value = bound;
}
void holdBelow(Number& x, double bound) {
    if (x.value > bound) x.value = bound;
}

// The exponents below are held at 30 from 0, the mobility's at twice that. A transistor that is off meets a bound in
// most of its loads, and there the exponential is known.
constexpr double largestExponent = 30;
const double expOfLargestTwice = std::exp(2 * largestExponent);
const double expOfLeast = std::exp(-largestExponent);

// exp(x), where the exponential at `bound` is `expOfBound`.
Number expHeldAt(const Number& x, double bound, double expOfBound) {
    if (x.value != bound) return TAYexp(x);
    return TAYchain(x, {expOfBound, expOfBound, expOfBound, expOfBound});
}

// exp(x), which `kept` may hold already.
Number expKeptIn(KeptExp& kept, const Number& x) {
    if (x.value != kept.argument) kept = {x.value, std::exp(x.value)};
    return TAYchain(x, {kept.value, kept.value, kept.value, kept.value});
}

Korm2Size makeSize(const Korm2Model& model, const EffectiveSize& size) {
    Korm2Size s;
    foldTriples(korm2Triples, model, s, size.leff * 1e6, size.weff * 1e6);
    s.mu0 = model.mu0;
    s.mus0 = std::max(s.mus0, 1.01 * s.mu0);
    const double headroom = (s.mus0 - s.mu0) - s.mu0b * model.vbb;
    if (headroom < -s.musb * model.vbb) s.musb = -headroom / model.vbb;

    const double gain = model.cox * size.weff / size.leff;
    for (double* mobility : {&s.mu0, &s.mu0b, &s.mus0, &s.musb, &s.mu30, &s.mu3b, &s.mu3g, &s.mu40, &s.mu4b, &s.mu4g}) {
        *mobility *= gain;
    }
    s.n0 = std::max(s.n0, 0.0);

    s.coxWL = model.cox * size.leff * size.weff * 1e4;
    s.thirdCoxWL = s.coxWL / 3;
    s.gsOverlapCap = model.cgso * size.weff;
    s.gdOverlapCap = model.cgdo * size.weff;
    s.gbOverlapCap = model.cgbo * size.leff;
    s.sqrtPhi = std::sqrt(s.phi);
    s.phiSqrtPhi = s.sqrtPhi * s.phi;
    s.vfbPhi = s.vfb + s.phi;
    s.halfK1 = 0.5 * s.k1;
    s.betaSlope = (s.musb - s.mu0b) - (s.mu3b - model.vdd * s.mu4b) * model.vdd;
    s.vt0 = (s.k1 * s.sqrtPhi + s.vfb + s.phi) - s.k2 * s.phi;
    s.depletionSpan = std::max(s.vt0 - s.vfb, kormLeastPotential);
    return s;
}

// The saturation voltage and the terms of the lateral field for a gate drive vge.
struct Saturation {
    Number uv;    // the vertical-field factor
    Number vc;    // the lateral field against the critical one
    Number k;     // 1 + vc, nearly
    Number vsat;  // V
};

Saturation saturationAt(const Korm2Size& s, const Number& vge, const Number& a, const Number& u1, const Number& vbs) {
    Saturation sat;
    sat.uv = 1 + vge * ((s.ua0 + s.uab * vbs) + vge * (s.ub0 + s.ubb * vbs));
    holdAbove(sat.uv, 0.2);
    sat.vc = u1 * vge / (a * sat.uv);
    sat.k = 0.5 * (1 + sat.vc + TAYsqrt(1 + 2 * sat.vc));
    sat.vsat = vge / (a * TAYsqrt(sat.k));
    return sat;
}

// The gate drive of weak inversion and of the transition to strong inversion.
struct WeakInversion {
    Number vge;
    Number e0;  // exp of half the offset and of the overdrive against n vt
    Number e1;  // exp(-vds / vt)
    Number n;
    bool subthreshold = false;
};

// Below `vglow` the drive is that of diffusion; up to `vghigh` a cubic in the overdrive joins it to the overdrive
// itself, with the same value and slope at both ends.
WeakInversion weakInversion(const Korm2Model& model, const Korm2Size& s, KeptExp& keptExp, const Number& vgt,
                            const Number& a, const Number& nAtZeroDrain, const Number& vbs, const Number& vds) {
    const double vt = model.vtherm;
    WeakInversion weak;
    const Number vo = s.vof0 + s.vofb * vbs + s.vofd * vds;
    weak.n = nAtZeroDrain + s.nd * vds;
    const Number tq = 0.5 / (weak.n * vt);
    Number lowest = -vds * model.inverseVtherm;
    holdAbove(lowest, -largestExponent);
    weak.e1 = expHeldAt(lowest, -largestExponent, expOfLeast);
    Number m1 = 1 - weak.e1;
    const double unfloored = m1.value;
    holdAbove(m1, 1e-18);

    weak.subthreshold = vgt <= s.vglow;
    if (weak.subthreshold) {
        Number exponent = vgt * tq;
        holdAbove(exponent, -largestExponent);
        weak.e0 = expKeptIn(keptExp, 0.5 * vo + exponent);
        weak.vge = TAYsqrt(2 * a * m1) * vt * weak.e0;
        return weak;
    }

    Number exponent = s.vglow * tq;
    holdAbove(exponent, -largestExponent);
    const Number e0 = TAYexp(0.5 * vo + exponent);
    Number p = TAYsqrt(2 * a * m1) * vt * e0;
    p.value = std::sqrt(2 * a.value * unfloored) * vt * e0.value;
    const Number slope = p * tq;
    const double h = s.vghigh;
    const double l = s.vglow;
    const double h2 = h * h, l2 = l * l;
    const double h3 = h2 * h, l3 = l2 * l;
    const double d = (2 * l - 2 * h) * (h3 - l3) + (3 * h2 - 3 * l2) * (h2 - l2) + (6 * h * l2 - 6 * l * h2) * (h - l);
    const Number c1 = (2 * l - 2 * h * slope) * (h3 - l3) + (3 * h2 * slope - 3 * l2) * (h2 - l2) +
                      (6 * h * l2 - 6 * l * h2) * (h - p);
    const Number c2 = (slope - 1) * (h3 - l3) + (3 * h2 - 3 * l2) * (h - p) + (3 * l2 - 3 * h2 * slope) * (h - l);
    const Number c3 = (2 * l - 2 * h) * (h - p) + (1 - slope) * (h2 - l2) + (2 * h * slope - 2 * l) * (h - l);
    const Number c0 = h2 * (c2 + 2 * h * c3);
    weak.vge = (c0 + vgt * (c1 + vgt * (c2 + vgt * c3))) / d;
    return weak;
}

// The factor by which the current grows beyond the saturation voltage.
Number outputFactor(const Korm2Size& s, const Number& vbs, const Number& vds, const Number& vsat) {
    Number z = (s.bi0 + s.bib * vbs) / (vds - vsat);
    holdBelow(z, largestExponent);
    return 1 + (s.ai0 + s.aib * vbs) * expHeldAt(-z, -largestExponent, expOfLeast);
}

}  // namespace

ErrorCode updateModel(Korm2Model& model) {
    model.vtherm = (model.temp + 273) * 8.625e-5;
    model.inverseVtherm = 1 / model.vtherm;
    model.sizes.clear();
    return Ok;
}

ErrorCode updateInstance(Korm2Model& model, Korm2Instance& device) {
    const Korm2Model::SizeKey key{device.w, device.l};
    auto found = model.sizes.find(key);
    if (found == model.sizes.end()) {
        const std::optional<EffectiveSize> size = effectiveSize("K2", model, device);
        if (!size) return BadParam;
        found = model.sizes.emplace(key, makeSize(model, *size)).first;
    }
    const Korm2Size& s = found->second;
    device.size = &s;
    device.bulkTerms = {};
    device.vt0 = s.vt0;
    device.gdOverlapCap = s.gdOverlapCap;
    device.gsOverlapCap = s.gsOverlapCap;
    device.gbOverlapCap = s.gbOverlapCap;
    return Ok;
}

namespace {

// The voltages, already held within twice the supplies, and what the current and the charges both take from them.
struct Bias {
    Number vgs, vbs, vds;
    Number ps;            // the surface potential, continued smoothly into forward bias, V
    Number vth;           // the threshold, V
    Number vgt;           // the overdrive, V
    Number vgtUnlowered;  // the overdrive over the threshold before the drain lowers it, V
    Number a;             // the bulk-charge factor
    Number u1;            // the lateral-field coefficient, 1/V
    Number nAtZeroDrain;  // the subthreshold slope without its part from the drain

    Bias(const Korm2Size& s, Korm2BulkTerms& kept, const MosBias& held) {
        ChannelVoltages<Number> v(held);
        vgs = v.vgs;
        vbs = v.vbs;
        vds = v.vds;

        if (!kept.present || std::bit_cast<std::uint64_t>(kept.vbs) != std::bit_cast<std::uint64_t>(vbs.value)) {
            keepBulkTerms(kept, s, vbs);
        }
        ps = kept.ps;
        vth = kept.vthAtZeroDrain - (s.eta0 + s.etab * vbs) * vds;
        vgt = vgs - vth;
        vgtUnlowered = vgs - kept.vthAtZeroDrain;
        a = kept.a;
        nAtZeroDrain = kept.nAtZeroDrain;
        u1 = s.u10 + s.u1b * vbs;
    }

    // In forward bias the surface potential and its root fall smoothly, as phi^2 / (phi + vbs) and
    // phi^3/2 / (phi + vbs / 2).
    static void keepBulkTerms(Korm2BulkTerms& kept, const Korm2Size& s, const Number& vbs) {
        const bool reversed = vbs <= 0;
        kept.ps = reversed ? s.phi - vbs : s.phi * (s.phi / (s.phi + vbs));
        const Number rs = reversed ? TAYsqrt(kept.ps) : s.phiSqrtPhi / (s.phi + 0.5 * vbs);
        kept.vthAtZeroDrain = s.vfbPhi + s.k1 * rs - s.k2 * kept.ps;
        kept.a = 1 + s.halfK1 * (1 - 1 / (1.744 + 0.8364 * kept.ps)) / rs;
        kept.nAtZeroDrain = s.n0 + s.nb / rs;
        kept.vbs = vbs.value;
        kept.present = true;
    }
};

// The mobility factor, M0 + M1 tanh(vds M2 / vsat) + vds (M3 - M4 vds), where M1 brings it to `mus0` at `vdd`.
Number mobility(const Korm2Model& model, const Korm2Size& s, const Bias& v, const Number& vsat) {
    const Number m0 = s.mu0 + s.mu0b * v.vbs;
    const Number m2 = s.mu20 + s.mu2b * v.vbs + s.mu2g * v.vgs;
    const Number m3 = s.mu30 + s.mu3b * v.vbs + s.mu3g * v.vgs;
    const Number m4 = s.mu40 + s.mu4b * v.vbs + s.mu4g * v.vgs;
    const Number m1 = (s.mus0 + s.musb * v.vbs) - (m0 + model.vdd * (m3 - model.vdd * m4));
    Number x = v.vds * m2 / vsat;
    holdBelow(x, largestExponent);
    const Number e2 = expHeldAt(2 * x, 2 * largestExponent, expOfLargestTwice);
    return m0 + m1 * (e2 - 1) / (e2 + 1) + v.vds * (m3 - m4 * v.vds);
}

// In weak inversion by diffusion, in strong inversion by drift. In strong inversion the gate drive is the overdrive,
// and `overdriveVsat` keeps the saturation voltage at it, before its floor, for the charges.
void addCurrent(KormChannel<Number>& channel, const Korm2Model& model, const Korm2Size& s, KeptExp& keptExp,
                const Bias& v, std::optional<Number>& overdriveVsat) {
    const bool strong = v.vgt >= s.vghigh || s.n0 == 0;
    const WeakInversion weak = strong ? WeakInversion{.vge = v.vgt}
                                      : weakInversion(model, s, keptExp, v.vgt, v.a, v.nAtZeroDrain, v.vbs, v.vds);
    const Number& vge = weak.vge;
    if (vge > 0) {
        Saturation sat = saturationAt(s, vge, v.a, v.u1, v.vbs);
        if (strong) overdriveVsat = sat.vsat;
        holdAbove(sat.vsat, 1e-18);
        channel.vdsat = sat.vsat.value;
        const Number mt = mobility(model, s, v, sat.vsat);

        const bool beyondSaturation = v.vds > sat.vsat;
        if (weak.subthreshold) {
            channel.ids = mt * model.vtherm * model.vtherm * weak.e0 * weak.e0 * (1 - weak.e1);
        } else if (!beyondSaturation) {
            const Number q = v.vds / sat.vsat;
            const Number u = v.u1 * (1 - s.u1d * (q - 1) * (q - 1));
            Number ut = sat.uv + u * v.vds;
            holdAbove(ut, 0.5);
            channel.ids = mt * (vge - 0.5 * v.a * v.vds) * v.vds / ut;
        } else {
            channel.ids = 0.5 * (mt / sat.uv) * vge * vge / (v.a * sat.k);
        }
        if (beyondSaturation && s.ai0 != 0) channel.ids *= outputFactor(s, v.vbs, v.vds, sat.vsat);
    }
    holdAbove(channel.ids, 1e-50);
    if (!(channel.ids.d1_r >= 1e-20)) channel.ids.d1_r = 1e-20;
}

// The slope of the subthreshold current, m = n vt with the drain's part of n left out; none where the card gives no
// subthreshold current.
std::optional<Number> subthresholdSlope(const Korm2Model& model, const Korm2Size& s, const Bias& v) {
    const Number m = v.nAtZeroDrain * model.vtherm;
    if (s.n0 == 0 || !(m > 0)) return std::nullopt;
    return m;
}

// The overdrive that the inversion charge sees where the threshold's is vgt: the smooth m log(1 + exp(vgt / m)) of
// the subthreshold slope m, which is max(vgt, 0) to within e^-40 once vgt is 40 m or more from the threshold and
// falls as exp(vgt / m) below it, as the current does; max(vgt, 0) itself without a subthreshold current.
Number chargedOverdrive(const Number& vgt, const std::optional<Number>& slope) {
    const Number sharp = vgt > 0 ? vgt : Number(0);
    if (!slope) return sharp;
    const Number x = vgt / *slope;
    if (!(x > -weakChargeReach && x < weakChargeReach)) return sharp;
    return sharp + *slope * softPlusExcess(x);
}

// The part of that charge that drifts, the slope of `chargedOverdrive`: 1 / (1 + exp(-vgt / m)), which is a half at
// the threshold and all of it in strong inversion; the rest diffuses.
Number driftingPart(const Number& vgt, const std::optional<Number>& slope) {
    if (!slope) return 1;
    const Number x = vgt / *slope;
    if (!(x < weakChargeReach)) return 1;
    if (!(x > -weakChargeReach)) return 0;
    return 1 / (1 + TAYexp(-x));
}

// The gate's and the drain's parts of an inversion charge that falls linearly along the channel, from the overdrive
// `source` at the source to `drain` at the drain. Of the part that drifts the drain takes 40 % once its end holds
// none; the part that diffuses the two ends supply as they hold it, so that in saturation the source supplies all of
// it.
struct InversionCharge {
    Number gate, drain;
};

InversionCharge inversionCharge(const Korm2Size& s, const Number& source, const Number& drain, const Number& drifting) {
    const double third = s.thirdCoxWL;
    const Number t0 = source / (source + drain);
    const Number t1 = drain / (source + drain);
    const Number gate = 2 * third * (source + drain - drain * t0);
    const Number drift = -third * (0.2 * drain + 0.8 * source + t1 * drain + 0.2 * t0 * t1 * (drain - source));
    return {gate, drifting * drift - (1 - drifting) * t1 * gate};
}

// The gate's charge over the bulk below the threshold, for the gate `ag` above the flat band: cox W L ag in
// accumulation, then a cubic whose capacitance falls from cox W L to a ninth of it at two thirds of the span of a
// channel at rest and rises to a third of it at the span, and a third of cox W L beyond; the capacitance is continuous
// throughout. It is the gate's and the bulk's alone: the
// potentials of the source and the drain do not move it.
Number depletionCharge(const Korm2Size& s, const Number& ag) {
    if (ag <= 0) return s.coxWL * ag;
    Number charge = s.thirdCoxWL * ag;
    if (ag < s.depletionSpan) {
        const Number rest = 1 - ag / s.depletionSpan;
        charge += 2 * s.thirdCoxWL * ag * rest * rest;
    }
    return charge;
}

// The bulk holds the depletion charge: below the threshold that of `depletionCharge`, and above it that less a third
// of cox W L times the overdrive, which is a third of cox W L (Ag - vgt) once Ag is past the span of a channel at rest;
// the smooth overdrive of `chargedOverdrive` joins the two. Below the threshold the source and the drain hold no part
// of this charge, so they must not move it either: a curve in Ag / (Ag - vgt) that flattens at the threshold would
// have the source steer the gate's and the bulk's charge by a third of cox W L for each volt, while the source's own
// charge stays the same. A node between a channel in saturation and one that is off, which holds no other charge,
// would then govern the charge of a gate without holding any itself; with almost nothing on its own row of the
// matrix, Newton cycles there by a step that no shorter time step makes smaller. The channel holds the inversion
// charge, whose overdrive falls from vgt at the source by vgt / vsat for each volt of vds, to vgt - vds vgt / vsat at
// the drain; from vds = vsat on the drain's end holds none.
//
// With the overdrives of a sharp threshold the channel's capacitances would step from zero to two thirds of cox W L
// or more where the current is smooth, and below the threshold they would be zero while a subthreshold current flows:
// a node that only such channels reach would have no capacitance, and one that a channel near its threshold holds
// would see its tangent point past the threshold from either side, so that Newton cycles between the two. So each end
// takes the smooth overdrive of `chargedOverdrive`, and the charge grows from that of weak inversion below the
// threshold to that of strong inversion above it. In weak inversion the drain's end then holds exp(-vds a / (n vt))
// of what the source's holds, as in a channel of diffusion: the two ends share the charge half and half at vds = 0
// and change roles smoothly over a few thermal voltages, not over a saturation voltage that all but vanishes there.
// And the charge of diffusion the drain supplies only while its end holds some: with 40 % of it from the drain in
// saturation, a gate that rises would draw from a drain that nothing else holds several times the channel's own
// current, and drive that node far beyond the supplies.
//
// The drain's part leaves out the drain's lowering of the threshold: in saturation it would make the drain's charge
// grow with vds, a negative capacitance on the drain, and a node between a channel that is turning on and one that is
// off would have a negative capacitance in all. The source holds the rest, so the charges still sum to zero.
void addCharges(KormChannel<Number>& channel, const Korm2Model& model, const Korm2Size& s, const Bias& v,
                const std::optional<Number>& overdriveVsat) {
    const Number vbe = v.vbs < 0 ? v.vbs : s.phi - v.ps;
    const Number ag = v.vgs - vbe - s.vfb;
    const Number& vgt = v.vgt;
    const std::optional<Number> slope = subthresholdSlope(model, s, v);
    const Number source = chargedOverdrive(vgt, slope);
    const Number depletion = depletionCharge(s, ag) - s.thirdCoxWL * source;
    channel.qg = depletion;
    channel.qb = -depletion;

    const bool lowered = v.vgtUnlowered.value != vgt.value;
    const Number unlowered = lowered ? chargedOverdrive(v.vgtUnlowered, slope) : source;
    const Number& widest = source > unlowered ? source : unlowered;
    if (!(widest > 0)) return;

    // From `vghigh` on, where the overdrive is the current's gate drive, the saturation voltage is the current's.
    Number vsat =
        overdriveVsat && widest.value == vgt.value ? *overdriveVsat : saturationAt(s, widest, v.a, v.u1, v.vbs).vsat;
    if (vgt >= s.vghigh) {
        holdAbove(vsat, 1e-18);
    } else if (vgt > 0) {
        channel.vdsat = vsat.value;
    }
    const Number fall = widest / vsat * v.vds;
    Number inverted = 0;  // the gate's part of the inversion charge
    if (source > 0) {
        const InversionCharge inversion =
            inversionCharge(s, source, chargedOverdrive(vgt - fall, slope), driftingPart(vgt, slope));
        inverted = inversion.gate;
        channel.qg += inverted;
        channel.qd = inversion.drain;
    }
    if (lowered && unlowered > 0) {
        channel.qd = inversionCharge(s, unlowered, chargedOverdrive(v.vgtUnlowered - fall, slope),
                                     driftingPart(v.vgtUnlowered, slope))
                         .drain;
    } else if (lowered) {
        channel.qd = 0;
    }
    channel.qs = -(inverted + channel.qd);
}

// The bias that `Bias` evaluates: each voltage held within twice its supply.
MosBias heldWithinBounds(const Korm2Model& model, const MosBias& bias) {
    return {.vgs = bias.vgs > 2 * model.vgg ? 2 * model.vgg : bias.vgs,
            .vds = bias.vds > 2 * model.vdd ? 2 * model.vdd : bias.vds,
            .vbs = bias.vbs >= 2 * model.vbb ? bias.vbs : 2 * model.vbb};
}

KormChannel<Number> channelWithinBounds(const Korm2Model& model, const Korm2Instance& device, const MosBias& held,
                                        bool withCharges) {
    const Korm2Size& s = *device.size;
    const Bias v(s, device.bulkTerms, held);
    KormChannel<Number> channel{.von = v.vth.value};
    std::optional<Number> overdriveVsat;
    addCurrent(channel, model, s, device.weakExp, v, overdriveVsat);
    if (withCharges) addCharges(channel, model, s, v, overdriveVsat);
    return channel;
}

// Beyond the bounds of `Bias` the current and the charges go on along their tangents at the bound. Held at their
// values there, they would keep slopes that the values never follow, and an iterate beyond a bound would move by the
// same step in every iteration; a drain that only a conducting channel holds goes there when the channel's charge
// draws on it faster than its current can supply.
//
// Past the bound B of a voltage x_e by d = x_e - x_e(B), a quantity is q(B) + q_e(B) d. The slope q_e itself moves
// with the other voltages x_j, so the slopes by them are q_j(B) + d dq_e/dx_j, where dq_e/dx_j = dq_j/dx_e, the change
// of q_j along x_e, which a second evaluation a step s inside the bound gives: (q_j(B) - q_j(B - s e)) / s at an upper
// bound, within s q_jee / 2, and the same with -s at the bulk's lower one. Without that term the slopes miss what grows
// with the distance beyond the bound. Below the threshold a charge q of weak inversion goes as exp(vgt / m) for a
// subthreshold slope m, and the drain's lowering of the threshold gives it q_r = eta q / m, so that past the drain's
// bound its slope by the gate is q (1 + eta d / m) / m: 8 V past the bound some three times what the tangent at the
// bound says, and Newton, stepping three times too far, swings ever wider about the root.
//
// The charges take these slopes past every bound: a charge's slopes turn over within the bounds too, as the bulk's
// charge by the gate does from depletion to inversion, and a node that only channels reach needs them as they are.
// The current takes the change only where it steepens a slope, where d dq_e/dx_j has the sign of q_j(B). Where it
// would flatten one, the slope turns over some way past the bound, and the channel with it: past the bulk's bound,
// where d < 0 and gmbs grows with vds, the drain's conductance falls below zero, and past the gate's bound under an
// output factor, where gm falls with vds, too. An iterate of Gmin stepping can lift the source of a device whose gate
// is past its bound hundreds of volts over its bulk; there the drain's negative conductance outweighs the step's extra
// conductance on the diagonal, and the matrix turns singular. The slope at the bound, which such a slope keeps, is
// steeper than the value's, and Newton still goes the right way with it.
void continueBeyondBounds(KormChannel<Number>& channel, const Korm2Model& model, const Korm2Instance& device,
                          const MosBias& forward, const MosBias& held, bool withCharges) {
    constexpr double inside = 1e-6;  // V
    const struct {
        double MosBias::*voltage;
        double Number::*slope;
        double inward;  // the direction from the bound into the evaluated range
    } bounded[] = {
        {&MosBias::vgs, &Number::d1_p, -1},
        {&MosBias::vbs, &Number::d1_q, 1},
        {&MosBias::vds, &Number::d1_r, -1},
    };
    constexpr std::array charges{&KormChannel<Number>::qg, &KormChannel<Number>::qb, &KormChannel<Number>::qd,
                                 &KormChannel<Number>::qs};
    const KormChannel<Number> atBound = channel;
    for (const auto& e : bounded) {
        const double by = forward.*e.voltage - held.*e.voltage;
        if (by == 0) continue;
        MosBias nearer = held;
        nearer.*e.voltage += e.inward * inside;
        const KormChannel<Number> inner = channelWithinBounds(model, device, nearer, withCharges);
        const auto follow = [&](Number KormChannel<Number>::*quantity, bool steepenOnly) {
            const Number& bound = atBound.*quantity;
            Number& q = channel.*quantity;
            q.value += bound.*e.slope * by;
            for (const auto& j : bounded) {
                if (forward.*j.voltage != held.*j.voltage) continue;
                const double change = std::abs(by) / inside * (bound.*j.slope - (inner.*quantity).*j.slope);
                if (!steepenOnly || change * bound.*j.slope >= 0) q.*j.slope += change;
            }
        };
        follow(&KormChannel<Number>::ids, true);
        for (const auto charge : charges) follow(charge, false);
    }
}

}  // namespace

[[gnu::flatten]] KormChannel<Taylor1> channelAt(const Korm2Model& model, const Korm2Instance& device,
                                                const MosBias& forward, bool withCharges) {
    const MosBias held = heldWithinBounds(model, forward);
    KormChannel<Taylor1> channel = channelWithinBounds(model, device, held, withCharges);
    if (held.vgs != forward.vgs || held.vbs != forward.vbs || held.vds != forward.vds) {
        continueBeyondBounds(channel, model, device, forward, held, withCharges);
    }
    return channel;
}

}  // namespace zarel
