// The level-6 MOSFET: saturation current and saturation voltage are powers of the gate overdrive. It has no
// small-signal model, and so adds nothing to the AC, pole-zero, noise and distortion analyses.
#pragma once

#include "devices/common/mosfet/mosfet.h"

namespace zarel {

struct Mos6Model : MosModel {
    static constexpr double defaultKc = 5e-5;

    Param<double> kv{2};          // saturation voltage at an overdrive of 1 V, V
    Param<double> nv{0.5};        // its exponent
    Param<double> kc{defaultKc};  // saturation current of a square channel at that overdrive, A
    Param<double> nc{1};          // its exponent
    Param<double> gamma1{0};      // fall of the threshold with vbs
    Param<double> sigma{0};       // fall of the threshold with vds
    Param<double> lambda0{0};     // channel-length modulation, 1/V
    Param<double> lambda1{0};     // its fall with vbs, 1/V^2
    Param<double> nvth{0.5};      // these two are accepted but have no effect
    Param<double> ps{0};          //
};

struct Mos6Instance : MosInstance {
    using Model = Mos6Model;
    static constexpr MosLevel level{.smallSignal = false};
};

void deriveModel(Mos6Model& model);
void deriveInstance(const Mos6Model& model, Mos6Instance& mos);

extern const DeviceType mos6Type;

}  // namespace zarel
