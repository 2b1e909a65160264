// Numbers that carry their partial derivatives by up to three variables p, q and r.
//
// A device's equation is written once, as a template over its number type. With double it gives the value, with
// Taylor1 also the slopes that a Newton load needs, and with Taylor3 the curvatures that distortion comes from.
// Every field is a derivative itself, not a coefficient of the series. No operation tests its operands' range.
#pragma once

#include <cmath>
#include <compare>
#include <concepts>

namespace zarel {

struct Taylor1 {
    double value = 0;
    double d1_p = 0, d1_q = 0, d1_r = 0;

    constexpr Taylor1(double constant = 0) : value(constant) {}
    constexpr Taylor1(double v, double byP, double byQ, double byR) : value(v), d1_p(byP), d1_q(byQ), d1_r(byR) {}
};

struct Taylor3 {
    double value = 0;
    double d1_p = 0, d1_q = 0, d1_r = 0;
    double d2_pp = 0, d2_qq = 0, d2_rr = 0, d2_pq = 0, d2_qr = 0, d2_pr = 0;
    double d3_ppp = 0, d3_qqq = 0, d3_rrr = 0, d3_ppq = 0, d3_ppr = 0;
    double d3_pqq = 0, d3_qqr = 0, d3_prr = 0, d3_qrr = 0, d3_pqr = 0;

    constexpr Taylor3(double constant = 0) : value(constant) {}
    constexpr Taylor3(double v, double byP, double byQ, double byR) : value(v), d1_p(byP), d1_q(byQ), d1_r(byR) {}
};

template <class T>
concept Taylor = std::same_as<T, Taylor1> || std::same_as<T, Taylor3>;

// The independent variables.
template <Taylor T>
constexpr T variableP(double value) {
    return {value, 1, 0, 0};
}
template <Taylor T>
constexpr T variableQ(double value) {
    return {value, 0, 1, 0};
}
template <Taylor T>
constexpr T variableR(double value) {
    return {value, 0, 0, 1};
}

constexpr double valueOf(double a) {
    return a;
}
template <Taylor T>
constexpr double valueOf(const T& a) {
    return a.value;
}

// A function of one argument at one point: its value and its first three derivatives.
struct Derivatives {
    double g0, g1, g2, g3;
};

// The five operations that all others are made of. TAYchain gives g(a) from the derivatives of g at a's value.
Taylor3 TAYadd(const Taylor3& a, const Taylor3& b);
Taylor3 TAYscale(const Taylor3& a, double c);
Taylor3 TAYmul(const Taylor3& a, const Taylor3& b);
Taylor3 TAYdiv(const Taylor3& a, const Taylor3& b);
Taylor3 TAYchain(const Taylor3& a, const Derivatives& g);

constexpr Taylor1 TAYadd(const Taylor1& a, const Taylor1& b) {
    return {a.value + b.value, a.d1_p + b.d1_p, a.d1_q + b.d1_q, a.d1_r + b.d1_r};
}
constexpr Taylor1 TAYscale(const Taylor1& a, double c) {
    return {c * a.value, c * a.d1_p, c * a.d1_q, c * a.d1_r};
}
constexpr Taylor1 TAYmul(const Taylor1& a, const Taylor1& b) {
    return {a.value * b.value, a.d1_p * b.value + a.value * b.d1_p, a.d1_q * b.value + a.value * b.d1_q,
            a.d1_r * b.value + a.value * b.d1_r};
}
constexpr Taylor1 TAYdiv(const Taylor1& a, const Taylor1& b) {
    const double quotient = a.value / b.value;
    const double inverse = 1 / b.value;
    return {quotient, (a.d1_p - quotient * b.d1_p) * inverse, (a.d1_q - quotient * b.d1_q) * inverse,
            (a.d1_r - quotient * b.d1_r) * inverse};
}
constexpr Taylor1 TAYchain(const Taylor1& a, const Derivatives& g) {
    return {g.g0, g.g1 * a.d1_p, g.g1 * a.d1_q, g.g1 * a.d1_r};
}

constexpr double TAYchain(double, const Derivatives& g) {
    return g.g0;
}

// Functions of one operand, for all three number types. The compiler drops the derivatives that a type does not use.

template <class Number>
inline Number TAYexp(const Number& a) {
    const double e = std::exp(valueOf(a));
    return TAYchain(a, {e, e, e, e});
}

template <class Number>
inline Number TAYlog(const Number& a) {
    const double u = 1 / valueOf(a);
    return TAYchain(a, {std::log(valueOf(a)), u, -u * u, 2 * u * u * u});
}

template <class Number>
inline Number TAYinv(const Number& a) {
    const double u = 1 / valueOf(a);
    return TAYchain(a, {u, -u * u, 2 * u * u * u, -6 * u * u * u * u});
}

// At 0, where the derivatives would be infinite, they are 0.
template <class Number>
inline Number TAYsqrt(const Number& a) {
    const double v = valueOf(a);
    if (v == 0) return Number(v);
    const double root = std::sqrt(v);
    const double slope = 0.5 / root;
    return TAYchain(a, {root, slope, -slope / (2 * v), 3 * slope / (4 * v * v)});
}

template <class Number>
inline Number TAYcube(const Number& a) {
    const double v = valueOf(a);
    return TAYchain(a, {v * v * v, 3 * v * v, 6 * v, 6});
}

template <class Number>
inline Number TAYpow(const Number& a, double k) {
    const double v = valueOf(a);
    const double w = std::pow(v, k);
    return TAYchain(a, {w, k * w / v, k * (k - 1) * w / (v * v), k * (k - 1) * (k - 2) * w / (v * v * v)});
}

template <class Number>
inline Number TAYcos(const Number& a) {
    const double cosine = std::cos(valueOf(a));
    const double sine = std::sin(valueOf(a));
    return TAYchain(a, {cosine, -sine, -cosine, sine});
}

template <class Number>
inline Number TAYtan(const Number& a) {
    const double t = std::tan(valueOf(a));
    const double slope = 1 + t * t;
    return TAYchain(a, {t, slope, 2 * t * slope, 2 * slope * (1 + 3 * t * t)});
}

template <class Number>
inline Number TAYatan(const Number& a) {
    const double v = valueOf(a);
    const double u = 1 / (1 + v * v);
    return TAYchain(a, {std::atan(v), u, -2 * v * u * u, (6 * v * v - 2) * u * u * u});
}

// The operators. A comparison looks at the values alone. The plain number of a mixed operation is taken as its own
// type, so that a deduction against another class with a conversion to double never forms an operator of no class.
template <class N>
concept Real = std::convertible_to<N, double> && !Taylor<N>;

// clang-format off
template <Taylor T> constexpr T operator-(const T& a) { return TAYscale(a, -1); }

template <Taylor T> constexpr T operator+(const T& a, const T& b) { return TAYadd(a, b); }
template <Taylor T> constexpr T operator+(T a, Real auto c) { a.value += double(c); return a; }
template <Taylor T> constexpr T operator+(Real auto c, const T& a) { return a + c; }

template <Taylor T> constexpr T operator-(const T& a, const T& b) { return a + -b; }
template <Taylor T> constexpr T operator-(const T& a, Real auto c) { return a + -double(c); }
template <Taylor T> constexpr T operator-(Real auto c, const T& a) { return -a + c; }

template <Taylor T> constexpr T operator*(const T& a, const T& b) { return TAYmul(a, b); }
template <Taylor T> constexpr T operator*(const T& a, Real auto c) { return TAYscale(a, c); }
template <Taylor T> constexpr T operator*(Real auto c, const T& a) { return TAYscale(a, c); }

template <Taylor T> constexpr T operator/(const T& a, const T& b) { return TAYdiv(a, b); }
template <Taylor T> constexpr T operator/(const T& a, Real auto c) { return TAYscale(a, 1 / double(c)); }
template <Taylor T> inline T operator/(Real auto c, const T& a) { return TAYscale(TAYinv(a), c); }

template <Taylor T> constexpr T& operator+=(T& a, const auto& b) { return a = a + b; }
template <Taylor T> constexpr T& operator-=(T& a, const auto& b) { return a = a - b; }
template <Taylor T> constexpr T& operator*=(T& a, const auto& b) { return a = a * b; }
template <Taylor T> constexpr T& operator/=(T& a, const auto& b) { return a = a / b; }

template <Taylor T> constexpr auto operator<=>(const T& a, const T& b) { return a.value <=> b.value; }
template <Taylor T> constexpr auto operator<=>(const T& a, Real auto c) { return a.value <=> double(c); }
// clang-format on

}  // namespace zarel
