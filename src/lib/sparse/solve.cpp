// Forward and back substitution, and the determinant.
#include <algorithm>

#include "sparse/factors.h"
#include "sparse/scalar.h"

namespace zarel::sparse {

namespace {

template <class Scalar>
void gather(std::vector<Scalar>& work, SplitVector vector, const std::vector<int>& equations) {
    for (std::size_t k = 0; k < work.size(); ++k) {
        if constexpr (isComplex<Scalar>) {
            work[k] = {vector.real[equations[k]], vector.imag[equations[k]]};
        } else {
            work[k] = vector.real[equations[k]];
        }
    }
}

template <class Scalar>
void scatter(const std::vector<Scalar>& work, SplitVector vector, const std::vector<int>& equations) {
    for (std::size_t k = 0; k < work.size(); ++k) {
        vector.real[equations[k]] = std::real(work[k]);
        if constexpr (isComplex<Scalar>) vector.imag[equations[k]] = work[k].imag();
    }
}

// L or U without its diagonal.
template <class Scalar>
struct Triangle {
    const Buckets<int>& rows;
    const std::vector<Scalar>& values;

    // Subtracts work[k] times column k from the work vector.
    void subtractColumn(std::vector<Scalar>& work, int k) const {
        const Scalar multiplier = work[k];
        for (int at = rows.start[k]; at < rows.start[k + 1]; ++at) {
            work[rows.items[at]] -= times(multiplier, values[at]);
        }
    }

    // Answers work[k] less the product of column k, taken as a row of the transpose, with the work vector.
    Scalar remainderOfRow(const std::vector<Scalar>& work, int k) const {
        Scalar rest = work[k];
        for (int at = rows.start[k]; at < rows.start[k + 1]; ++at) rest -= times(work[rows.items[at]], values[at]);
        return rest;
    }
};

// Moves powers of ten, `digits` at a time, between mantissa and exponent until the mantissa's larger part lies in
// [least, 10^digits).
void rescale(DecimalNumber& number, int digits, double power, double least) {
    const auto size = [&] { return std::max(std::abs(number.mantissa.real()), std::abs(number.mantissa.imag())); };
    if (size() == 0 || !std::isfinite(size())) return;
    for (; size() >= power; number.exponent += digits) number.mantissa *= 1 / power;
    for (; size() < least; number.exponent -= digits) number.mantissa *= power;
}

}  // namespace

template <class Scalar>
void smat_solve(const Layout& layout, Factors<Scalar>& factors, SplitVector vector) {
    const Triangle<Scalar> lower{layout.lower, factors.lower};
    const Triangle<Scalar> upper{layout.upper, factors.upper};
    std::vector<Scalar>& work = factors.work;

    gather(work, vector, layout.rowEquation);
    for (int k = 0; k < layout.size(); ++k) {
        if (work[k] == Scalar{}) continue;  // most are, when a single source drives the circuit
        work[k] = times(work[k], factors.inversePivots[k]);
        lower.subtractColumn(work, k);
    }
    for (int k = layout.size() - 1; k >= 0; --k) upper.subtractColumn(work, k);
    scatter(work, vector, layout.columnEquation);
}

template <class Scalar>
void smat_solve_transposed(const Layout& layout, Factors<Scalar>& factors, SplitVector vector) {
    const Triangle<Scalar> lower{layout.lower, factors.lower};
    const Triangle<Scalar> upper{layout.upper, factors.upper};
    std::vector<Scalar>& work = factors.work;

    gather(work, vector, layout.columnEquation);
    for (int k = 0; k < layout.size(); ++k) work[k] = upper.remainderOfRow(work, k);
    for (int k = layout.size() - 1; k >= 0; --k) {
        work[k] = times(lower.remainderOfRow(work, k), factors.inversePivots[k]);
    }
    scatter(work, vector, layout.rowEquation);
}

// The product of the pivots. It is rescaled as it grows, so that no size of matrix overflows it.
template <class Scalar>
DecimalNumber smat_determinant(const Factors<Scalar>& factors, const PivotOrder& order) {
    DecimalNumber product{.mantissa = 1};
    for (const Scalar& inverse : factors.inversePivots) {
        if constexpr (isComplex<Scalar>) {
            product.mantissa = times(product.mantissa, reciprocal(inverse));
        } else {
            product.mantissa = product.mantissa.real() / inverse;
        }
        rescale(product, 12, 1e12, 1e-12);
    }
    rescale(product, 1, 10, 1);
    if (order.rows.odd != order.columns.odd) product.mantissa = -product.mantissa;
    return product;
}

template void smat_solve(const Layout&, Factors<double>&, SplitVector);
template void smat_solve(const Layout&, Factors<Complex>&, SplitVector);
template void smat_solve_transposed(const Layout&, Factors<double>&, SplitVector);
template void smat_solve_transposed(const Layout&, Factors<Complex>&, SplitVector);
template DecimalNumber smat_determinant(const Factors<double>&, const PivotOrder&);
template DecimalNumber smat_determinant(const Factors<Complex>&, const PivotOrder&);

}  // namespace zarel::sparse
