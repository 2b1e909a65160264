// The distortion terms that all insulated-gate transistors share. `bias` is the operating point, as solvedBias gives
// it.
#pragma once

#include "devices/common/mosfet/mos_device.h"
#include "engine/disto_terms.h"

namespace zarel {

// The branches whose voltages are the variables of a channel equation (see ChannelVoltages), and the branch that its
// current takes.
struct ChannelBranches {
    std::array<DistoControl, 3> controls;
    Branch channel;
    Branch gateToSource;  // to the acting source
    Branch gateToDrain;   // to the acting drain
};

ChannelBranches channelBranches(const MosDevice& device, const MosBias& bias);

// The currents and depletion charges of both bulk junctions.
void addJunctionTerms(DistoTerms& terms, const MosDevice& device, int type, const MosBias& bias);

}  // namespace zarel
