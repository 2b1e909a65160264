// The level-2 MOSFET: the physical long-channel model, with the bulk charge along the channel, corrections for small
// sizes, a field-dependent mobility, velocity saturation and weak inversion.
#pragma once

#include "devices/common/mosfet/mosfet.h"

namespace zarel {

struct Mos2Model : ShortChannelMosModel {
    Param<double> ucrit{1e4};  // the gate field above which the mobility falls, V/cm
    Param<double> uexp{0};     // the exponent of that fall
    Param<double> neff{1};     // total channel charge coefficient

    double critV = 0;  // the overdrive that makes `ucrit`, V
    double xdv = 0;    // `xd` with the channel's own charge, m/V^1/2
};

struct Mos2Instance : MosInstance {
    using Model = Mos2Model;
    static constexpr MosLevel level{.drainNode = "internal#drain",
                                    .sourceNode = "internal#source",
                                    .alwaysHasOxide = true,
                                    .noChannel = MosLevel::NoChannel::WarnOfInstance};

    double kN = 0;   // rise of the threshold with the potential across the depletion layer, for a narrow channel
    double xv0 = 0;  // the voltage along the channel that would drive carriers at `vmax` at the full mobility, V
    // The width of a junction's depletion layer at zero bias (0.25 um without `nsub`), as a fraction of `leff`: below
    // it the channel shortens ever more slowly.
    double punchThrough = 0;
};

void deriveModel(Mos2Model& model);
void deriveInstance(const Mos2Model& model, Mos2Instance& mos);

extern const DeviceType mos2Type;

}  // namespace zarel
