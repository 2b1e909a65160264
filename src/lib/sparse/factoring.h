// The whole matrix record, and the two ways of factoring it. Only the package itself includes this.
//
//   storage     the elements that the devices load, the fill-ins and the pivot order
//   preorder    column exchanges before the first search
//   submatrix   the elimination while pivots are being chosen (pivoting, whole_search)
//   layout      the resulting pattern as sorted arrays
//   factors     the values along that pattern (refactor, solve)
#pragma once

#include <optional>
#include <variant>

#include "sparse/contest.h"
#include "sparse/factors.h"
#include "sparse/layout.h"
#include "sparse/matrix.h"
#include "sparse/storage.h"

namespace zarel {

struct SparseMatrix {
    enum class Phase { Loading, Factored, FoundSingular };

    sparse::Storage storage;
    sparse::Buckets<RowEntry> rowEntries;  // by row index; made when MATrow finds it out of date

    Phase phase = Phase::Loading;
    MatrixPosition singularAt;
    bool everFactored = false;
    bool searchAfresh = false;        // the next factoring chooses a whole order, from where the first search began
    bool orderIsPatched = false;      // the last search began past the first step, keeping the pivots before it
    double wholeOrderOperations = 0;  // of a refactor in the order that the last search from the first step chose
    sparse::Thresholds thresholds;

    std::optional<sparse::Layout> layout;  // absent while the matrix needs a whole new order
    std::variant<std::monostate, sparse::Factors<double>, sparse::Factors<Complex>> factors;  // along that layout
};

namespace sparse {

// Keeps the present order as far as its pivots pass the relative test, and searches for the others. A threshold out
// of range leaves the stored one in force.
template <class Scalar>
ErrorCode smat_reorder_factor(SparseMatrix& matrix, Thresholds thresholds);

// Factors in the present order; searches only when there is none.
template <class Scalar>
ErrorCode smat_factor(SparseMatrix& matrix);

}  // namespace sparse

}  // namespace zarel
