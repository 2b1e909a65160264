// What the analyses know of an independent source. The instance records of "Vsource" and "Isource" extend this one.
#pragma once

#include <optional>
#include <vector>

#include "engine/device.h"
#include "engine/stamps.h"

namespace zarel {

// A sinusoid that a source injects for the distortion analysis.
struct DistoInput {
    double magnitude = 1;
    double phase = 0;  // degrees
};

struct SourceInstance : DeviceInstance {
    Param<double> dc;  // V or A
    bool acGiven = false;
    std::optional<DistoInput> distof1;
    std::optional<DistoInput> distof2;
    int branch = 0;  // the equation of a voltage source's current; a current source has none

    Branch port() const { return {terminals[0], terminals[1]}; }

    // Its value enters the right-hand side with a plus sign in the equation `pos` and with a minus sign in `neg`.
    Branch drive() const { return branch != 0 ? Branch{branch, 0} : Branch{terminals[1], terminals[0]}; }
};

// The voltage or current source of this name, or null.
SourceInstance* findSource(const SimCircuit& ckt, Uid name);

// All voltage and current sources.
std::vector<const SourceInstance*> allSources(const SimCircuit& ckt);

}  // namespace zarel
