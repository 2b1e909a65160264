// The choice of pivots by the Markowitz criterion under a relative and an absolute threshold.
#pragma once

#include "sparse/contest.h"
#include "sparse/submatrix.h"

namespace zarel::sparse {

// Chooses pivots and eliminates until nothing is left. False when the rest is all zeros; the submatrix then stands at
// the step that found no pivot.
template <class Scalar>
bool choosePivots(Submatrix<Scalar>& submatrix, Thresholds thresholds);

}  // namespace zarel::sparse
