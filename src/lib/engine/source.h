// What the analyses know of an independent source. The instance records of "Vsource" and "Isource" extend this one.
#pragma once

#include <optional>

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
};

}  // namespace zarel
