// The circuit, linearised at its operating point, as a complex linear system at one frequency.
#pragma once

#include "engine/circuit.h"
#include "engine/stamps.h"

namespace zarel {

// Loads the matrix at the circuit's `omega` and factors it. `rhs` and `irhs` receive the sources' AC values.
ErrorCode NUMacFactor(SimCircuit& ckt);

// Solves with those factors for the excitation in `rhs` and `irhs`. The solution is left in `rhsPrev` and `irhsPrev`.
ErrorCode NUMacBacksolve(SimCircuit& ckt);

// Both together: the response to the sources' AC values.
ErrorCode NUMacSolve(SimCircuit& ckt);

// Solves the transposed system for a unit excitation at the output, and leaves the solution y in `rhs` and `irhs`.
// The output's response to any right-hand side b is then the sum of y[i] b[i], so one solve serves every source.
void NUMadjointSolve(SimCircuit& ckt, Branch output);

// Zeroes `rhs` and `irhs`. The build leaves `irhs` empty, and this gives it its room.
void clearExcitation(SimCircuit& ckt);

// Makes the excitation +1 in the equation `pos` and -1 in `neg`.
void setUnitExcitation(SimCircuit& ckt, Branch drive);

}  // namespace zarel
