// The weights with which stored values make the value at a time t between them. The stored times must differ.
#pragma once

#include <array>

namespace zarel {

// On the line through two points.
inline std::array<double, 2> LTRAlinWeights(double t, double t1, double t2) {
    const double fraction = (t - t1) / (t2 - t1);
    return {1 - fraction, fraction};
}

// On the parabola through three, after Lagrange.
inline std::array<double, 3> LTRAquadWeights(double t, double t1, double t2, double t3) {
    const auto weight = [t](double own, double a, double b) { return (t - a) * (t - b) / ((own - a) * (own - b)); };
    return {weight(t1, t2, t3), weight(t2, t1, t3), weight(t3, t1, t2)};
}

}  // namespace zarel
