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
    s.chargeRounding = std::max(std::min(-s.vglow, s.vghigh), 0.0);  // within the current's transition
    s.vt0 = (s.k1 * s.sqrtPhi + s.vfb + s.phi) - s.k2 * s.phi;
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

// The voltages, held within twice the supplies, and what the current and the charges both take from them.
struct Bias {
    Number vgs, vbs, vds;
    Number ps;            // the surface potential, continued smoothly into forward bias, V
    Number vth;           // the threshold, V
    Number vgt;           // the overdrive, V
    Number a;             // the bulk-charge factor
    Number u1;            // the lateral-field coefficient, 1/V
    Number nAtZeroDrain;  // the subthreshold slope without its part from the drain

    Bias(const Korm2Model& model, const Korm2Size& s, Korm2BulkTerms& kept, const MosBias& forward) {
        ChannelVoltages<Number> v(forward);
        vgs = v.vgs;
        vbs = v.vbs;
        vds = v.vds;
        holdAbove(vbs, 2 * model.vbb);
        holdBelow(vgs, 2 * model.vgg);
        holdBelow(vds, 2 * model.vdd);

        if (!kept.present || std::bit_cast<std::uint64_t>(kept.vbs) != std::bit_cast<std::uint64_t>(vbs.value)) {
            keepBulkTerms(kept, s, vbs);
        }
        ps = kept.ps;
        vth = kept.vthAtZeroDrain - (s.eta0 + s.etab * vbs) * vds;
        vgt = vgs - vth;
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

// The overdrive that the channel's charge sees: max(vgt, 0), with the corner rounded within `width` of the threshold
// into the parabola (vgt + width)^2 / (4 width), which meets both lines with their slopes.
Number chargedOverdrive(const Number& vgt, double width) {
    if (vgt >= width) return vgt;
    if (vgt <= -width) return 0;
    const Number above = vgt + width;
    return above * above / (4 * width);
}

// The bulk holds the depletion charge: that of the flat band, cox W L Ag, up to Ag = 0, then a curve that flattens to
// qk at the threshold. The channel holds the inversion charge, which falls linearly from the source to where vds
// meets vsat; the drain takes 40 % of it.
//
// Below the threshold the depletion charge's capacitance falls to zero, and above it the channel's starts at two
// thirds of cox W L in saturation and at all of it at vds = 0. A capacitance that steps where the current is smooth
// gives a node that only this channel holds a tangent that points past the threshold from either side, and Newton
// cycles between the two. So the channel's charge takes the overdrive rounded over the overdrives within
// `chargeRounding` of the threshold, which lie where the current turns from weak to strong inversion, and its
// capacitances grow steadily from zero across them; outside them the charges are those of the sharp threshold.
void addCharges(KormChannel<Number>& channel, const Korm2Size& s, const Bias& v,
                const std::optional<Number>& overdriveVsat) {
    const Number vbe = v.vbs < 0 ? v.vbs : s.phi - v.ps;
    const Number ag = v.vgs - vbe - s.vfb;
    const double third = s.thirdCoxWL;
    const double twoThirds = 2 * third;
    const Number& vgt = v.vgt;
    const Number qk = third * (ag - vgt);
    Number depletion = qk;
    if (ag <= 0) {
        depletion = s.coxWL * ag;
    } else if (vgt <= 0) {
        const Number p = ag / (ag - vgt);
        depletion = s.coxWL * ag * (1 - p * (1 - p / 3));
    }
    channel.qg = depletion;
    channel.qb = -depletion;

    const Number overdrive = chargedOverdrive(vgt, s.chargeRounding);
    if (!(overdrive > 0)) return;

    // Above `vghigh` the saturation voltage is that of the current; below, it follows the overdrive.
    Number vsat =
        overdriveVsat && vgt >= s.chargeRounding ? *overdriveVsat : saturationAt(s, overdrive, v.a, v.u1, v.vbs).vsat;
    if (vgt < s.vghigh) {
        channel.vdsat = vsat.value;
    } else {
        holdAbove(vsat, 1e-18);
    }
    if (v.vds >= vsat) {
        channel.qg += twoThirds * overdrive;
        channel.qd = -0.4 * twoThirds * overdrive;
        return;
    }
    const Number vdt = overdrive * (1 - v.vds / vsat);
    const Number t0 = overdrive / (overdrive + vdt);
    const Number t1 = vdt / (overdrive + vdt);
    channel.qg += twoThirds * (overdrive + vdt - vdt * t0);
    channel.qd = -third * (0.2 * vdt + 0.8 * overdrive + t1 * vdt + 0.2 * t0 * t1 * (vdt - overdrive));
}

}  // namespace

[[gnu::flatten]] KormChannel<Taylor1> channelAt(const Korm2Model& model, const Korm2Instance& device,
                                                const MosBias& forward, bool withCharges) {
    const Korm2Size& s = *device.size;
    const Bias v(model, s, device.bulkTerms, forward);
    KormChannel<Taylor1> channel{.von = v.vth.value};
    std::optional<Number> overdriveVsat;
    addCurrent(channel, model, s, device.weakExp, v, overdriveVsat);
    if (withCharges) addCharges(channel, s, v, overdriveVsat);
    return channel;
}

}  // namespace zarel
