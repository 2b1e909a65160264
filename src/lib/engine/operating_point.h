// The operating point, with which every analysis begins.
#pragma once

#include <span>
#include <string_view>

#include "engine/circuit.h"

namespace zarel {

// Finds it by Newton iteration: directly if that works, else by Gmin stepping, else by source stepping. The kind is
// Mode::DcOp, Mode::TranOp or Mode::DcSweep. A failure has the code of the last attempt.
ErrorCode CKTsolveOp(SimCircuit& ckt, Mode kind);

// How Gmin stepping ties the nodes, and where it ends.
struct GminDescent {
    std::span<const double> anchor;  // the node voltages the conductances tie to, by equation; empty for ground
    double floor = 0;                // the last step's conductance, S
    bool reports = true;             // whether each step is told in a note
    int limit = 0;                   // the iterations of each step; 0 for itl1
};

// Gmin stepping from the present iterate: a conductance on every diagonal, gmin times ten to the gminsteps at first,
// falls to the floor, each solution starting the next; it leaves the last solution, or the last iterate of a step that
// failed. The circuit's mode must hold `kind` and a phase to begin with.
void descendGmin(SimCircuit& ckt, Mode kind, const GminDescent& descent);

// Finds it, and has the devices store their small-signal values there.
ErrorCode linearise(SimCircuit& ckt);

// The same for an analysis that, with the option keepopinfo, first delivers the point as a plot of this name.
ErrorCode lineariseAndKeep(SimCircuit& ckt, std::string_view plotName);

}  // namespace zarel
