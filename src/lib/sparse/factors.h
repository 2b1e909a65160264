// The values of the factors, and what is computed with them.
//
// In pivot order the matrix is L times U. L is lower triangular and has the pivots on its diagonal; U is upper
// triangular with a diagonal of ones.
#pragma once

#include <span>
#include <vector>

#include "sparse/layout.h"
#include "sparse/submatrix.h"
#include "util/numbers.h"

namespace zarel::sparse {

template <class Scalar>
struct Factors {
    explicit Factors(const Layout& layout)
        : loaded(layout.sources.items.size()),
          lower(layout.lower.items.size()),
          upper(layout.upper.items.size()),
          inversePivots(layout.size()),
          work(layout.size()) {}

    // The first three run parallel to the layout's `sources`, `lower` and `upper`.
    std::vector<Scalar> loaded;  // what the elements held when their column was factored
    std::vector<Scalar> lower;
    std::vector<Scalar> upper;
    std::vector<Scalar> inversePivots;
    int factoredColumns = 0;  // this many columns, from the first, are complete

    std::vector<Scalar> work;  // one dense column or right-hand side
};

// Factors the loaded values in the layout's order. False at a pivot of 0, whose position is then `factoredColumns`.
template <class Scalar>
bool refactor(const Layout& layout, Factors<Scalar>& factors);

// The same, but it stops at the first pivot that does not exceed `threshold` times each entry below it.
template <class Scalar>
bool refactorWhileStable(const Layout& layout, Factors<Scalar>& factors, double threshold);

// After one of those has stopped: adds to an empty submatrix what the accepted pivots leave of the other columns, and
// appends to `fillIns` the cells of it that they fill in. A cell that only the pivots after them filled in is left out.
template <class Scalar>
void extractRemainder(const Layout& layout, Factors<Scalar>& factors, Submatrix<Scalar>& submatrix,
                      std::vector<Cell>& fillIns);

// A vector by equation number. Real factors do not touch `imag`.
struct SplitVector {
    std::span<double> real;
    std::span<double> imag;
};

// The solution replaces the right-hand side.
template <class Scalar>
void smat_solve(const Layout& layout, Factors<Scalar>& factors, SplitVector vector);
template <class Scalar>
void smat_solve_transposed(const Layout& layout, Factors<Scalar>& factors, SplitVector vector);

// The number mantissa * 10^exponent. The larger part of the mantissa lies in [1, 10), unless it is 0 or not finite.
struct DecimalNumber {
    Complex mantissa;
    int exponent = 0;
};

template <class Scalar>
DecimalNumber smat_determinant(const Factors<Scalar>& factors, const PivotOrder& order);

}  // namespace zarel::sparse
