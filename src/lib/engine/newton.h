// Newton iteration: the solution of the circuit's nonlinear equations at one operating point or time point.
#pragma once

#include "engine/circuit.h"

namespace zarel {

// Iterates from `rhsPrev`, and from the phase of the mode word on:
//
//     InitJunctions -> Fix -> (once converged) Float        SmallSignal, InitTran, Predict -> Float
//
// It ends when an iteration in Float converges, or with IterationLimit after limit + 1 iterations. The result is in
// `rhsPrev`: the iterate that the devices last loaded, which matches their states. `rhs` holds the solve that
// confirmed it, and the matrix the factors of that solve. An iteration that runs out of iterations leaves in `rhs` the
// solve it stopped at, and sets `onItsWay` when it was still heading somewhere: a call in Float that starts from that
// solve goes on where it stopped.
ErrorCode NUMnewton(SimCircuit& ckt, int limit);

}  // namespace zarel
