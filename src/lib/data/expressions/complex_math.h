// The complex primitives of the expression language. They keep a value with imaginary part 0 exactly on the real axis.
#pragma once

#include <cmath>

#include "util/numbers.h"

namespace zarel {

// The number with +0 for an imaginary part of -0, so that the negative real axis has the angle +pi.
inline Complex aboveTheCut(Complex z) {
    return z.imag() == 0 ? Complex(z.real()) : z;
}

inline Complex cx_cexp(Complex z) {
    const double modulus = std::exp(z.real());
    return {modulus * std::cos(z.imag()), z.imag() == 0 ? 0 : modulus * std::sin(z.imag())};
}

// The principal logarithm of a number that is not 0.
inline Complex cx_cln(Complex z) {
    return {std::log(std::abs(z)), std::arg(aboveTheCut(z))};
}

inline Complex cx_cmul(Complex x, Complex y) {
    return {x.real() * y.real() - x.imag() * y.imag(), x.imag() * y.real() + x.real() * y.imag()};
}

// The quotient by a divisor that is not 0. Both are first divided by the divisor's larger part, so that no square
// can overflow.
inline Complex cx_cdiv(Complex x, Complex y) {
    const double a = x.real(), b = x.imag(), c = y.real(), d = y.imag();
    if (std::abs(d) < std::abs(c)) {
        const double r = d / c;
        return Complex(a + b * r, b - a * r) / (c + d * r);
    }
    const double r = c / d;
    return Complex(b + a * r, b * r - a) / (d + c * r);
}

// One name for the quotient of either kind.
inline double divide(double x, double y) {
    return x / y;
}
inline Complex divide(Complex x, Complex y) {
    return cx_cdiv(x, y);
}

}  // namespace zarel
