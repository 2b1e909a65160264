// Ferrari's method. With y a real root of the resolvent cubic
//
//     y^3 - e2 y^2 + (e1 e3 - 4 e4) y - e4 (e1^2 - 4 e2) - e3^2,
//
// the quartic is the product of two quadratics x^2 + (e1/2 +- a) x + (y/2 +- b), where a^2 = e1^2/4 - e2 + y and
// b^2 = y^2/4 - e4. Which signs belong together is left open: all four pairs are solved, and what is no root is
// dropped.
#include "devices/mos2/quartic.h"

#include <algorithm>

#include "util/numbers.h"

namespace zarel {
namespace {

// The largest real root of y^3 + f1 y^2 + f2 y + f3, by Cardano's formula for the cubic t^3 + r t + s in t = y + f1/3.
double largestCubicRoot(double f1, double f2, double f3) {
    const double r = f2 - f1 * f1 / 3;
    const double s = 2 * f1 * f1 * f1 / 27 - f1 * f2 / 3 + f3;
    const double discriminant = s * s / 4 + r * r * r / 27;
    const double q = std::sqrt(std::abs(discriminant));
    if (discriminant < 0) return 2 * std::sqrt(-r / 3) * std::cos(std::atan2(q, -s / 2) / 3) - f1 / 3;
    return std::cbrt(-s / 2 + q) + std::cbrt(-s / 2 - q) - f1 / 3;
}

// For an argument that only rounding can make negative.
double safeRoot(double x) {
    return std::sqrt(std::max(x, 0.0));
}

}  // namespace

std::optional<double> smallestPositiveRoot(const Quartic<double>& p) {
    constexpr double largestResidual = 1e-6;
    const auto [e1, e2, e3, e4] = p;
    const double y = largestCubicRoot(-e2, e1 * e3 - 4 * e4, -e4 * (e1 * e1 - 4 * e2) - e3 * e3);
    const double a = safeRoot(e1 * e1 / 4 - e2 + y);
    const double b = safeRoot(y * y / 4 - e4);

    std::optional<double> smallest;
    const auto consider = [&](double candidate) {
        const double x = p.improve(p.improve(candidate));
        if (x > 0 && std::abs(p.at(x)) <= largestResidual) smallest = std::min(x, smallest.value_or(x));
    };
    for (const double constant : {y / 2 + b, y / 2 - b}) {
        for (const double linear : {e1 / 2 + a, e1 / 2 - a}) {
            const double discriminant = square(linear) / 4 - constant;
            if (discriminant < 0) continue;
            consider(-linear / 2 + std::sqrt(discriminant));
            consider(-linear / 2 - std::sqrt(discriminant));
        }
    }
    return smallest;
}

}  // namespace zarel
