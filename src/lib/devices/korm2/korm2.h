// KORM2, the second short-channel model: a mobility that depends on all three voltages, a gate drive that runs
// smoothly from weak to strong inversion, and an output resistance of its own in saturation. Instances of one drawn
// size share their size-dependent values.
#pragma once

#include <limits>
#include <unordered_map>

#include "devices/common/korm/korm_device.h"

namespace zarel {

// The values of one drawn size. Those of the mobility `mu0` to `mu4g`, but for `mu20` to `mu2g`, include
// cox Weff / Leff, which makes them A/V^2 (A/V^3 for `mu3*`, A/V^4 for `mu4*`).
struct Korm2Size {
    double vfb = 0, phi = 0, k1 = 0, k2 = 0;  // the threshold: V, V, V^1/2, 1
    double eta0 = 0, etab = 0;                // its lowering by the drain, and the slope of that by vbs
    double mu0 = 0, mu0b = 0, mus0 = 0, musb = 0;
    double mu20 = 0, mu2b = 0, mu2g = 0;
    double mu30 = 0, mu3b = 0, mu3g = 0, mu40 = 0, mu4b = 0, mu4g = 0;
    double ua0 = 0, uab = 0, ub0 = 0, ubb = 0;  // degradation by the vertical field
    double u10 = 0, u1b = 0, u1d = 0;           // by the lateral field
    double n0 = 0, nb = 0, nd = 0;              // the subthreshold slope; none when `n0` is 0
    double vof0 = 0, vofb = 0, vofd = 0;        // its offset
    double ai0 = 0, aib = 0, bi0 = 0, bib = 0;  // the output factor in saturation; none when `ai0` is 0
    double vghigh = 0, vglow = 0;               // the overdrives between which weak inversion turns strong, V

    double gdOverlapCap = 0, gsOverlapCap = 0, gbOverlapCap = 0;  // F
    double sqrtPhi = 0, phiSqrtPhi = 0;
    double vfbPhi = 0;         // vfb + phi, V
    double halfK1 = 0;         // k1 / 2, V^1/2
    double coxWL = 0;          // of the whole gate, F
    double thirdCoxWL = 0;     // F
    double depletionSpan = 0;  // the gate above the flat band at the threshold of a channel at rest, V
    double betaSlope = 0;      // the slope by vbs of the mobility that tanh(vds) scales
    double vt0 = 0;            // V
};

struct Korm2Model : KormModel {
    Korm2Model() {
        tox.value = 0.03;
        temp.value = 27;
        vdd.value = 5;
        wdf.value = 10;
    }

    SizeTriple vfb{{-1}}, phi{{0.75}}, k1{{0.8}}, k2, eta0, etab;
    Param<double> mu0{400};  // cm^2/Vs
    SizeTriple mu0b, mus0{{500}}, musb, mu20{{1.5}}, mu2b, mu2g, mu30{{10}}, mu3b, mu3g, mu40, mu4b, mu4g;
    SizeTriple ua0{{0.2}}, uab, ub0, ubb, u10{{0.1}}, u1b, u1d, n0{{1.4}}, nb{{0.5}}, nd;
    SizeTriple vof0{{1.8}}, vofb, vofd, ai0, aib, bi0, bib, vghigh{{0.2}}, vglow{{-0.15}};
    Param<double> vgg{5};   // gate supply voltage, V
    Param<double> vbb{-5};  // bulk supply voltage, V

    double vtherm = 0;         // thermal voltage at `temp`, V
    double inverseVtherm = 0;  // 1/V

    // One set for each drawn (w, l) of the model's instances.
    struct SizeKey {
        double w, l;
        bool operator==(const SizeKey&) const = default;
    };
    struct SizeHash {
        std::size_t operator()(const SizeKey& key) const;
    };
    std::unordered_map<SizeKey, Korm2Size, SizeHash> sizes;
};

// The terms of the channel that take roots and quotients of vbs alone. An instance keeps them from one load for the
// next at the same vbs.
struct Korm2BulkTerms {
    bool present = false;
    double vbs = 0;          // V
    Taylor1 ps;              // the surface potential, continued smoothly into forward bias, V
    Taylor1 vthAtZeroDrain;  // the threshold before the drain lowers it, V
    Taylor1 a;               // the bulk-charge factor
    Taylor1 nAtZeroDrain;    // the subthreshold slope without its part from the drain
};

// An exponential kept with its argument from the last load. Below the threshold, the exponent of a transistor that is
// off mostly stays the same from one load to the next.
struct KeptExp {
    double argument = std::numeric_limits<double>::quiet_NaN();
    double value = 0;
};

struct Korm2Instance : KormInstance {
    using Model = Korm2Model;

    const Korm2Size* size = nullptr;   // the model's
    mutable Korm2BulkTerms bulkTerms;  // of the last load
    mutable KeptExp weakExp;           // of the diffusion current
};

// The triples in the order of their ids.
inline constexpr std::array<TripleField<Korm2Model, Korm2Size>, 37> korm2Triples{{
    {"vfb", &Korm2Model::vfb, &Korm2Size::vfb},       {"phi", &Korm2Model::phi, &Korm2Size::phi},
    {"k1", &Korm2Model::k1, &Korm2Size::k1},          {"k2", &Korm2Model::k2, &Korm2Size::k2},
    {"eta0", &Korm2Model::eta0, &Korm2Size::eta0},    {"etab", &Korm2Model::etab, &Korm2Size::etab},
    {"mu0b", &Korm2Model::mu0b, &Korm2Size::mu0b},    {"mus0", &Korm2Model::mus0, &Korm2Size::mus0},
    {"musb", &Korm2Model::musb, &Korm2Size::musb},    {"mu20", &Korm2Model::mu20, &Korm2Size::mu20},
    {"mu2b", &Korm2Model::mu2b, &Korm2Size::mu2b},    {"mu2g", &Korm2Model::mu2g, &Korm2Size::mu2g},
    {"mu30", &Korm2Model::mu30, &Korm2Size::mu30},    {"mu3b", &Korm2Model::mu3b, &Korm2Size::mu3b},
    {"mu3g", &Korm2Model::mu3g, &Korm2Size::mu3g},    {"mu40", &Korm2Model::mu40, &Korm2Size::mu40},
    {"mu4b", &Korm2Model::mu4b, &Korm2Size::mu4b},    {"mu4g", &Korm2Model::mu4g, &Korm2Size::mu4g},
    {"ua0", &Korm2Model::ua0, &Korm2Size::ua0},       {"uab", &Korm2Model::uab, &Korm2Size::uab},
    {"ub0", &Korm2Model::ub0, &Korm2Size::ub0},       {"ubb", &Korm2Model::ubb, &Korm2Size::ubb},
    {"u10", &Korm2Model::u10, &Korm2Size::u10},       {"u1b", &Korm2Model::u1b, &Korm2Size::u1b},
    {"u1d", &Korm2Model::u1d, &Korm2Size::u1d},       {"n0", &Korm2Model::n0, &Korm2Size::n0},
    {"nb", &Korm2Model::nb, &Korm2Size::nb},          {"nd", &Korm2Model::nd, &Korm2Size::nd},
    {"vof0", &Korm2Model::vof0, &Korm2Size::vof0},    {"vofb", &Korm2Model::vofb, &Korm2Size::vofb},
    {"vofd", &Korm2Model::vofd, &Korm2Size::vofd},    {"ai0", &Korm2Model::ai0, &Korm2Size::ai0},
    {"aib", &Korm2Model::aib, &Korm2Size::aib},       {"bi0", &Korm2Model::bi0, &Korm2Size::bi0},
    {"bib", &Korm2Model::bib, &Korm2Size::bib},       {"vghigh", &Korm2Model::vghigh, &Korm2Size::vghigh},
    {"vglow", &Korm2Model::vglow, &Korm2Size::vglow},
}};

ErrorCode updateModel(Korm2Model& model);
ErrorCode updateInstance(Korm2Model& model, Korm2Instance& device);

// The channel at a forward bias. The derivatives are those of the formulas: where a bound holds a value, its slopes
// stay those of the bounded expression.
KormChannel<Taylor1> channelAt(const Korm2Model& model, const Korm2Instance& device, const MosBias& forward,
                               bool withCharges);

extern const DeviceType korm2Type;

}  // namespace zarel
