// The operating point, with which every analysis begins.
#pragma once

#include <string_view>

#include "engine/circuit.h"

namespace zarel {

// Finds it by Newton iteration: directly if that works, else by Gmin stepping, else by source stepping. The kind is
// Mode::DcOp, Mode::TranOp or Mode::DcSweep. A failure has the code of the last attempt.
ErrorCode CKTsolveOp(SimCircuit& ckt, Mode kind);

// Finds it, and has the devices store their small-signal values there.
ErrorCode linearise(SimCircuit& ckt);

// The same for an analysis that, with the option keepopinfo, first delivers the point as a plot of this name.
ErrorCode lineariseAndKeep(SimCircuit& ckt, std::string_view plotName);

}  // namespace zarel
