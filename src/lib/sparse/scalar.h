// The arithmetic that lets one template serve real and complex matrices.
#pragma once

#include <cmath>
#include <type_traits>

#include "sparse/matrix.h"
#include "util/numbers.h"

namespace zarel::sparse {

template <class Scalar>
inline constexpr bool isComplex = std::is_same_v<Scalar, Complex>;

template <class Scalar>
Scalar valueOf(const SparseElement& element) {
    if constexpr (isComplex<Scalar>) {
        return {element.real, element.imag};
    } else {
        return element.real;
    }
}

// The measure of every pivot test. For a complex value it is the cheap 1-norm.
inline double magnitude(double x) {
    return std::abs(x);
}
inline double magnitude(Complex z) {
    return std::abs(z.real()) + std::abs(z.imag());
}

// The plain product: std::complex's own adds a test for NaN to each one.
inline double times(double a, double b) {
    return a * b;
}
inline Complex times(Complex a, Complex b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

inline double reciprocal(double x) {
    return 1 / x;
}

// Divides by the larger part first (Smith's method), so that no square can overflow.
inline Complex reciprocal(Complex z) {
    const double a = z.real();
    const double b = z.imag();
    if (a >= b ? a > -b : a <= -b) {
        const double ratio = b / a;
        const double divisor = a + ratio * b;
        return {1 / divisor, -ratio / divisor};
    }
    const double ratio = a / b;
    const double imag = -1 / (b + ratio * a);
    return {-ratio * imag, imag};
}

}  // namespace zarel::sparse
