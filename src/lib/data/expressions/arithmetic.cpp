#include "data/expressions/arithmetic.h"

#include <functional>

#include "data/expressions/complex_math.h"
#include "data/expressions/elements.h"

namespace zarel {
namespace {

// An operation on two elements, given for two real and for two complex ones, over all pairs.
template <class OnReal, class OnComplex>
std::optional<Samples> combine(const Samples& left, const Samples& right, OnReal onReal, OnComplex onComplex) {
    const auto loop = [](auto xs, auto ys, auto operation) {
        // Vectors of one length, the common case, need no index clamped at the end of the shorter.
        if (xs.size() == ys.size()) return tabulate(xs.size(), [=](std::size_t i) { return operation(xs[i], ys[i]); });
        return tabulate(std::max(xs.size(), ys.size()), [=](std::size_t i) {
            return operation(xs[std::min(i, xs.size() - 1)], ys[std::min(i, ys.size() - 1)]);
        });
    };
    if (left.isReal() && right.isReal()) return loop(left.real(), right.real(), onReal);
    const auto promoted = [=](Complex x, Complex y) { return onComplex(x, y); };
    if (left.isReal()) return loop(left.real(), right.complex(), promoted);
    return right.visit([&](auto ys) { return loop(left.complex(), ys, promoted); });
}

// The same for an operation that is written once for both kinds.
template <class Operation>
std::optional<Samples> combine(const Samples& left, const Samples& right, Operation operation) {
    return combine(left, right, operation, operation);
}

// A relation between complex numbers holds where it holds between the real parts and between the imaginary parts,
// for "<>" too. Two numbers on the real axis compare by their real parts alone, so that a complex scale such as a
// frequency compares with a real number.
template <class Relation>
std::optional<Samples> compare(const Samples& left, const Samples& right, Relation holds) {
    return combine(left, right, holds, [=](Complex x, Complex y) {
        const bool onRealAxis = x.imag() == 0 && y.imag() == 0;
        return holds(x.real(), y.real()) && (onRealAxis || holds(x.imag(), y.imag()));
    });
}

bool isTrue(double x) {
    return x != 0;
}

std::optional<double> realRemainder(double x, double y) {
    if (std::abs(x) < 1 || std::abs(y) < 1) return outOfRange("mod");
    return std::fmod(std::floor(std::abs(x)), std::floor(std::abs(y)));
}

std::optional<Complex> complexRemainder(Complex x, Complex y) {
    const auto re = realRemainder(x.real(), y.real());
    const auto im = re ? realRemainder(x.imag(), y.imag()) : std::nullopt;
    if (!im) return std::nullopt;
    return Complex(*re, *im);
}

std::optional<double> realPower(double base, double exponent) {
    if (base >= 0 || std::floor(exponent) == exponent) return std::pow(base, exponent);
    return outOfRange("power");
}

std::optional<Complex> complexPower(Complex base, Complex exponent) {
    if (base != 0.0) return cx_cexp(cx_cmul(exponent, cx_cln(base)));
    if (exponent == 0.0) return Complex(1);
    if (exponent.real() > 0) return Complex(0);
    return outOfRange("power");
}

}  // namespace

std::optional<Samples> cx_add(const Samples& left, const Samples& right) {
    return combine(left, right, std::plus{});
}

std::optional<Samples> cx_sub(const Samples& left, const Samples& right) {
    return combine(left, right, std::minus{});
}

std::optional<Samples> cx_mul(const Samples& left, const Samples& right) {
    return combine(left, right, std::multiplies{}, [](Complex x, Complex y) { return cx_cmul(x, y); });
}

std::optional<Samples> cx_quotient(const Samples& left, const Samples& right) {
    return combine(left, right,
                   [](auto x, auto y) { return y != 0.0 ? std::optional(divide(x, y)) : outOfRange("divide"); });
}

std::optional<Samples> cx_raise(const Samples& left, const Samples& right) {
    return combine(left, right, realPower, complexPower);
}

std::optional<Samples> cx_remainder(const Samples& left, const Samples& right) {
    return combine(left, right, realRemainder, complexRemainder);
}

std::optional<Samples> cx_pair(const Samples& left, const Samples& right) {
    return combine(left, right, [](Complex x, Complex y) { return x + Complex(y.imag(), y.real()); });
}

std::optional<Samples> cx_equal(const Samples& left, const Samples& right) {
    return compare(left, right, std::equal_to{});
}

std::optional<Samples> cx_notequal(const Samples& left, const Samples& right) {
    return compare(left, right, std::not_equal_to{});
}

std::optional<Samples> cx_greater(const Samples& left, const Samples& right) {
    return compare(left, right, std::greater{});
}

std::optional<Samples> cx_less(const Samples& left, const Samples& right) {
    return compare(left, right, std::less{});
}

std::optional<Samples> cx_greatereq(const Samples& left, const Samples& right) {
    return compare(left, right, std::greater_equal{});
}

std::optional<Samples> cx_lesseq(const Samples& left, const Samples& right) {
    return compare(left, right, std::less_equal{});
}

// Complex operands are true together where all four parts are non-zero, and either is true where a real part and an
// imaginary part are non-zero.
std::optional<Samples> cx_logand(const Samples& left, const Samples& right) {
    return combine(
        left, right, [](double x, double y) { return isTrue(x) && isTrue(y); },
        [](Complex x, Complex y) {
            return isTrue(x.real()) && isTrue(x.imag()) && isTrue(y.real()) && isTrue(y.imag());
        });
}

std::optional<Samples> cx_logor(const Samples& left, const Samples& right) {
    return combine(
        left, right, [](double x, double y) { return isTrue(x) || isTrue(y); },
        [](Complex x, Complex y) {
            return (isTrue(x.real()) || isTrue(y.real())) && (isTrue(x.imag()) || isTrue(y.imag()));
        });
}

}  // namespace zarel
