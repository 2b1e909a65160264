// The equations of the level-2 MOSFET.
//
// At the point of the channel whose voltage is u, with r(u) the depletion root there, the mobile charge is proportional
// to
//
//     vgs - vbiN - etaN u - gammaS r(u).
//
// The current is its integral from the source to the drain, or to the point of saturation.
#include "devices/common/mosfet/mosfet_load.h"
#include "devices/mos2/mos2.h"
#include "devices/mos2/quartic.h"

namespace zarel {
namespace {

// The slope of depletionRoot by v, given the root.
template <class Number>
Number depletionRootSlope(const Mos2Instance& mos, const Number& v, const Number& root) {
    return v <= 0 ? -0.5 / root : -0.5 / (mos.tPhi * mos.sqrtPhi) * square(root);
}

template <class Number>
struct Threshold {
    Number phiB;    // the potential across the depletion layer at the source, V
    Number phiS;    // the potential whose square root is rS, V
    Number rS;      // the depletion roots at the source and at the drain, V^1/2
    Number rD;      //
    Number vbiN;    // V
    Number gammaS;  // `gamma` less the share of the bulk charge that the two junctions hold, V^1/2
    Number slope;   // in weak inversion the current grows e-fold for this much gate voltage, V; 0 without `nfs`
    Number von;     // V
};

template <class Number>
Threshold<Number> threshold(const Mos2Model& model, const Mos2Instance& mos, const ChannelVoltages<Number>& v) {
    const Number vbd = v.vbs - v.vds;
    Threshold<Number> t{.phiB = mos.tPhi - v.vbs, .rS = depletionRoot(mos, v.vbs), .rD = depletionRoot(mos, vbd)};
    t.vbiN = mos.vbi + mos.kN * t.phiB;
    t.phiS = v.vbs <= 0 ? t.phiB : square(t.rS);

    // Each junction takes a wedge off the bulk charge; sqS and sqD measure how far the wedges reach.
    const bool hasWedges = model.xj > 0 && model.xd > 0;
    Number sqS = 1, sqD = 1;
    if (hasWedges) {
        sqS = TAYsqrt(1 + 2 * model.xd / model.xj * t.rS);
        sqD = TAYsqrt(1 + 2 * model.xd / model.xj * t.rD);
    }
    t.gammaS = model.gamma * (1 - model.xj / (2 * mos.leff) * (sqS + sqD - 2));

    // The capacitances of the surface states and of the bulk charge, gammaS rS, divide the gate voltage with the oxide.
    if (model.nfs != 0) {
        const Number rSSlope = depletionRootSlope(mos, v.vbs, t.rS);
        Number chargeSlope = t.gammaS * rSSlope;
        if (hasWedges) {
            const Number wedgeSlope = rSSlope / sqS + depletionRootSlope(mos, vbd, t.rD) / sqD;
            chargeSlope -= model.gamma * model.xd / (2 * mos.leff) * wedgeSlope * t.rS;
        }
        t.slope = mos.vt * (1 + model.surfaceStates + mos.kN - chargeSlope);
    }
    t.von = t.vbiN + t.gammaS * t.rS + t.slope;
    return t;
}

// What the gate's field leaves of the mobility.
template <class Number>
Number mobilityFactor(const Mos2Model& model, const Mos2Instance& mos, const Number& overdrive) {
    if (model.uexp == 0 || !(mos.coxt > 0 && overdrive > model.critV)) return 1;
    return TAYpow(model.critV / overdrive, model.uexp);
}

// The voltage at which the mobile charge vanishes. `drive` and gammaD are vgs - vbiN and gammaS, over etaN.
//
// Both saturation voltages solve for the point u of the channel with the depletion root there taken as sqrt(phiS + u),
// so that they are closed forms. From the source on, that is rS and the tangent of the root that the threshold and the
// charge integral take, and at the threshold the charge vanishes at the source in both: the saturation voltage starts
// from 0 there, and with it the current. (With phiB in place of phiS the root at the source would fall short of rS
// under a forward-biased bulk, and the current would step from 0 to a finite value at von.)
template <class Number>
Number pinchOffVoltage(const Number& drive, const Number& gammaD, const Number& phiS) {
    if (!(gammaD > 0)) return std::max<Number>(drive, 0);
    if (drive + phiS <= 0) return 0;
    return std::max<Number>(drive + 0.5 * gammaD * (gammaD - TAYsqrt(square(gammaD) + 4 * (drive + phiS))), 0);
}

// The channel saturates before that when its charge, moving at `vmax`, just carries the current. With x the depletion
// root at that point, this makes a quartic in x.
template <class Number>
Number saturationVoltage(const Mos2Model& model, const Mos2Instance& mos, const Threshold<Number>& t, const Number& vgs,
                         const Number& ufact) {
    const Number drive = (vgs - t.vbiN) / (1 + mos.kN);
    const Number gammaD = t.gammaS / (1 + mos.kN);
    if (model.vmax > 0) {
        const Number z = drive + t.phiS;
        const Number xv = mos.xv0 / ufact;
        const Quartic<Number> balance{
            .e1 = 4.0 / 3 * gammaD,
            .e2 = -2 * (z + xv),
            .e3 = -2 * gammaD * xv,
            .e4 = 2 * z * (t.phiS + xv) - square(t.phiS) - 4.0 / 3 * gammaD * TAYcube(t.rS),
        };
        if (const std::optional<Number> x = smallestPositiveRoot(balance)) return square(*x) - t.phiS;
    }
    return pinchOffVoltage(drive, gammaD, t.phiS);
}

// The fraction of the channel that the drain's depletion layer takes.
template <class Number>
Number shortening(const Mos2Model& model, const Mos2Instance& mos, const Number& vds, const Number& vdsat,
                  const Number& ufact) {
    if (model.nsub == 0 || model.lambda > 0) return model.lambda * vds;
    const Number excess = vds - vdsat;
    if (model.vmax > 0) {
        if (excess <= 0) return 0;
        const Number offset = mos.xv0 * model.xdv / (2 * mos.leff) / ufact;
        return model.xdv / mos.leff * (TAYsqrt(square(offset) + excess) - offset);
    }
    return model.xd / mos.leff * TAYsqrt(excess / 4 + TAYsqrt(1 + square(excess / 4)));
}

// The fraction that is left, which never reaches 0: below pt, the width of a junction's depletion layer, it falls
// ever more slowly, as pt / (1 + (shortening - (1 - pt)) / pt), from pt where the two meet.
template <class Number>
Number lengthFactor(const Mos2Instance& mos, const Number& shortening) {
    const double pt = mos.punchThrough;
    if (!(1 - shortening < pt)) return 1 - shortening;
    return pt / (1 + (shortening + pt - 1) / pt);
}

}  // namespace

void deriveModel(Mos2Model& model) {
    constexpr double centimetre = 1e-2;  // m
    deriveShortChannelModel(model);
    model.critV = model.ucrit / centimetre * siliconPermittivity / model.cox;
    model.xdv = model.xd / std::sqrt(model.neff);

    // For listings only: the junctions have no capacitance unless the card gives one.
    model.cj.defaultTo(std::sqrt(siliconPermittivity * electronCharge * model.nsub / cubicCentimetre / (2 * model.pb)));
}

void deriveInstance(const Mos2Model& model, Mos2Instance& mos) {
    constexpr double undopedPunchThrough = 0.25e-6;  // m
    mos.beta = mos.gainFactor(model.kp);
    mos.kN = model.delta * std::numbers::pi / 4 * siliconPermittivity / (model.cox * mos.w);
    mos.xv0 = model.vmax * mos.leff / (model.u0 * squareCentimetre);
    mos.punchThrough = (model.nsub != 0 ? model.xd * std::sqrt(mos.tPb) : undopedPunchThrough) / mos.leff;
}

template <class Number>
Channel<Number> drainCurrent(const Mos2Model& model, const Mos2Instance& mos, const ChannelVoltages<Number>& v,
                             const SimOptions&) {
    const Threshold<Number> t = threshold(model, mos, v);
    const bool weak = v.vgs <= t.von;
    if (weak && model.nfs == 0) return {.von = t.von};

    // Weak inversion starts from the current at von.
    const Number vgs = weak ? t.von : v.vgs;
    const Number ufact = mobilityFactor(model, mos, v.vgs - t.von);
    const Number vdsat = saturationVoltage(model, mos, t, vgs, ufact);
    if (weak && vdsat <= 0) return {.von = t.von, .vdsat = vdsat};

    // The integral of the charge up to the end of the channel.
    const bool saturated = v.vds > vdsat && v.vds > 0;
    const Number vEnd = saturated ? vdsat : v.vds;
    const Number rEnd = saturated ? depletionRoot(mos, v.vbs - vdsat) : t.rD;
    const Number integral =
        (vgs - t.vbiN - (1 + mos.kN) / 2 * vEnd) * vEnd - 2.0 / 3 * t.gammaS * (TAYcube(rEnd) - TAYcube(t.rS));

    Number ids = mos.beta * ufact * integral / lengthFactor(mos, shortening(model, mos, v.vds, vdsat, ufact));
    if (weak) ids *= TAYexp((v.vgs - t.von) / t.slope);
    return {.ids = ids, .von = t.von, .vdsat = vdsat};
}

template ErrorCode MOSloadMatrix<Mos2Instance>(ModelList& models, SimCircuit& ckt);
template void MOSloadDisto<Mos2Instance>(ModelList& models, SimCircuit& ckt, DistoTerms& terms);

}  // namespace zarel
