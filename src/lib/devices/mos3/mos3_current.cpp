// The equations of the level-3 MOSFET.
#include "devices/common/mosfet/mosfet_load.h"
#include "devices/mos3/mos3.h"

namespace zarel {
namespace {

// The share of the depletion charge under the gate that the gate has to hold; the junctions at both ends hold the rest.
// With lengths in units of the junction depth, wp is the layer's width under the gate and wc that at a junction's
// corner.
template <class Number>
Number shortChannelFactor(const Mos3Model& model, const Mos3Instance& mos, const Number& rS) {
    if (model.xj == 0 || model.xd == 0) return 1;
    constexpr double c0 = 0.0631353, c1 = 0.8013292, c2 = -0.01110777;  // fitted to a cylindrical junction
    const double ld = model.ld / model.xj;
    const Number wp = model.xd / model.xj * rS;
    const Number wc = (c2 * wp + c1) * wp + c0;
    return 1 - model.xj / mos.leff * ((wc + ld) * TAYsqrt(1 - square(wp / (1 + wp))) - ld);
}

template <class Number>
struct Threshold {
    Number vth;    // V
    Number fBody;  // rise of the threshold with the voltage along the channel
    Number slope;  // in weak inversion the current grows e-fold for this much gate voltage, V; 0 without `nfs`
};

template <class Number>
Threshold<Number> threshold(const Mos3Model& model, const Mos3Instance& mos, const ChannelVoltages<Number>& v) {
    const Number rS = depletionRoot(mos, v.vbs);
    const Number gammaS = model.gamma * shortChannelFactor(model, mos, rS);
    const Number bulkCharge = (gammaS + mos.fNarrow * rS) * rS;  // over the oxide capacitance, V
    const Number bodyRatio = gammaS / rS;
    return {
        .vth = mos.vbi - mos.etaS * v.vds + bulkCharge,
        .fBody = mos.fNarrow + 0.25 * bodyRatio,
        .slope = model.nfs != 0 ? mos.vt * (1 + model.surfaceStates + 0.5 * (bodyRatio + mos.fNarrow)) : 0,
    };
}

// How far the point of saturation has moved from the drain when vds is `excess` above vdsat, m. The field is that at
// this point, V/m. Past half the channel's length it only approaches the source.
template <class Number>
Number shortening(const Mos3Model& model, const Mos3Instance& mos, const Number& excess, const Number& field) {
    const Number offset = 0.5 * model.alpha * field;
    const Number length = TAYsqrt(square(offset) + model.kappa * model.alpha * excess) - offset;
    return length > mos.leff / 2 ? mos.leff - square(mos.leff) / 4 / length : length;
}

// The field along the channel where the carriers' velocity saturates. fDrain is what saturation leaves of the current.
template <class Number>
Number saturationField(const Mos3Model& model, const Mos3Instance& mos, const Number& idsat, const Number& fDrain,
                       const Number& vdsc, const SimOptions& options) {
    constexpr double leastConductance = 1e-12;  // S
    const Number gdsat = std::max<Number>(idsat * (1 - fDrain) / vdsc, leastConductance);
    return (options.badmos3 ? 1.0 : model.kappa.value) / mos.leff * (idsat / gdsat);
}

}  // namespace

void deriveModel(Mos3Model& model) {
    deriveShortChannelModel(model);
    model.narrowFactor = model.delta * std::numbers::pi / 2 * siliconPermittivity / model.cox;
}

void deriveInstance(const Mos3Model& model, Mos3Instance& mos) {
    constexpr double feedbackScale = 8.15e-22;  // F m
    mos.beta = mos.gainFactor(model.kp);
    mos.etaS = model.eta * feedbackScale / (model.cox * TAYcube(mos.leff));
    mos.fNarrow = model.narrowFactor / mos.w;
    mos.vdsc0 = mos.leff * model.vmax / (model.u0 * mos.mobilityScale * squareCentimetre);
    setCriticalVoltages(mos, model.is, model.js);  // this level takes them at `tnom`
}

template <class Number>
Channel<Number> drainCurrent(const Mos3Model& model, const Mos3Instance& mos, const ChannelVoltages<Number>& v,
                             const SimOptions& options) {
    const auto [vth, fBody, slope] = threshold(model, mos, v);
    const Number von = vth + slope;
    if (model.nfs == 0 && v.vgs <= von) return {.von = von};

    // The gate's field lowers the mobility. Weak inversion starts from the current at von.
    const bool weak = v.vgs < von;
    const Number overdrive = weak ? slope : v.vgs - vth;
    const Number slowdown = 1 + model.theta * overdrive;

    // The channel saturates where it is pinched off, or earlier when the carriers' velocity saturates.
    const bool limitsVelocity = model.vmax > 0;
    const Number vdsc = mos.vdsc0 * slowdown;
    Number vdsat = overdrive / (1 + fBody);
    if (limitsVelocity) vdsat += vdsc - TAYsqrt(square(vdsat) + square(vdsc));

    const Number vds = v.vds < vdsat ? v.vds : vdsat;
    const Number fDrain = limitsVelocity ? vdsc / (vdsc + vds) : 1;
    Number ids = mos.beta * (overdrive - 0.5 * (1 + fBody) * vds) * vds * fDrain / slowdown;

    // Beyond saturation the channel grows shorter.
    if (v.vds > vdsat && model.kappa * model.alpha > 0) {
        const Number field = limitsVelocity ? saturationField(model, mos, ids, fDrain, vdsc, options) : 0;
        ids /= 1 - shortening(model, mos, v.vds - vdsat, field) / mos.leff;
    }

    if (weak) ids *= TAYexp((v.vgs - von) / slope);
    return {.ids = ids, .von = von, .vdsat = vdsat};
}

template ErrorCode MOSloadMatrix<Mos3Instance>(ModelList& models, SimCircuit& ckt);
template void MOSloadDisto<Mos3Instance>(ModelList& models, SimCircuit& ckt, DistoTerms& terms);

}  // namespace zarel
