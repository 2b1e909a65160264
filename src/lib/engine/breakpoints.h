// Breakpoints: the times that a transient run must land on, such as the corners of a source's waveform.
//
// The circuit's `breakTimes` holds them. Its first entry is the one that the run stands at or comes to next.
#pragma once

#include "engine/circuit.h"

namespace zarel {

// Posts a breakpoint. It takes the place of an entry up to minBreak after it, and is dropped when it lies that close
// behind an entry or before the final time. A time in the past is reported and answers Panic.
ErrorCode CKTaddBreak(SimCircuit& ckt, double time);

// Removes the first breakpoint.
void CKTdropBreak(SimCircuit& ckt);

// The first breakpoint and the one after it. The final time stands in for a missing one.
double firstBreak(const SimCircuit& ckt);
double secondBreak(const SimCircuit& ckt);

}  // namespace zarel
