// The level-1 MOSFET: a square law with body effect and channel-length modulation.
#pragma once

#include "devices/common/mosfet/mosfet.h"

namespace zarel {

struct Mos1Model : MosModel {};

struct Mos1Instance : MosInstance {
    using Model = Mos1Model;
    static constexpr MosLevel level{};
};

void deriveModel(Mos1Model& model);
void deriveInstance(const Mos1Model& model, Mos1Instance& mos);

extern const DeviceType mos1Type;

}  // namespace zarel
