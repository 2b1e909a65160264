// The level-3 MOSFET: a semi-empirical short-channel model, with static feedback from the drain, velocity saturation
// and weak inversion.
#pragma once

#include "devices/common/mosfet/mosfet.h"

namespace zarel {

struct Mos3Model : ShortChannelMosModel {
    Param<double> eta{0};      // static feedback of vds on the threshold
    Param<double> theta{0};    // fall of the mobility with the gate voltage, 1/V
    Param<double> kappa{0.2};  // saturation field factor

    double narrowFactor = 0;  // the width effect times the width, m
};

struct Mos3Instance : MosInstance {
    using Model = Mos3Model;
    static constexpr MosLevel level{.drainNode = "internal#drain",
                                    .sourceNode = "internal#source",
                                    .alwaysHasOxide = true,
                                    .noChannel = MosLevel::NoChannel::Refuse,
                                    .lowDoping = "Nsub < Ni "};

    double etaS = 0;     // fall of the threshold with vds
    double fNarrow = 0;  // rise of the threshold with the potential across the depletion layer
    double vdsc0 = 0;    // the voltage along the channel that would drive carriers at `vmax` at the full mobility, V
};

void deriveModel(Mos3Model& model);
void deriveInstance(const Mos3Model& model, Mos3Instance& mos);

extern const DeviceType mos3Type;

}  // namespace zarel
