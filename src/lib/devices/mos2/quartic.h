// The smallest positive root of a polynomial of the fourth degree, with its derivatives.
#pragma once

#include <optional>

#include "engine/taylor.h"

namespace zarel {

// P(x) = x^4 + e1 x^3 + e2 x^2 + e3 x + e4
template <class Number>
struct Quartic {
    Number e1, e2, e3, e4;

    Number at(const auto& x) const { return (((x + e1) * x + e2) * x + e3) * x + e4; }
    Number slopeAt(const auto& x) const { return ((4 * x + 3 * e1) * x + 2 * e2) * x + e3; }

    // One step of Newton's method; none where the curve is flat.
    Number improve(const auto& x) const {
        const Number slope = slopeAt(x);
        return valueOf(slope) != 0 ? x - at(x) / slope : Number(x);
    }
};

std::optional<double> smallestPositiveRoot(const Quartic<double>& p);

// The root starts as a constant. One Newton step makes its first derivatives right, and a second those up to the third.
template <Taylor Number>
std::optional<Number> smallestPositiveRoot(const Quartic<Number>& p) {
    const std::optional<double> root = smallestPositiveRoot({p.e1.value, p.e2.value, p.e3.value, p.e4.value});
    if (!root) return std::nullopt;
    const Number x = p.improve(*root);
    return std::same_as<Number, Taylor1> ? x : p.improve(x);
}

}  // namespace zarel
