// Points and ranges. Device coordinates have their origin at the lower left, and y grows upwards.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace zarel {

enum class Axis { X, Y };

// A place on a device.
struct Pixel {
    int x = 0;
    int y = 0;
    bool operator==(const Pixel&) const = default;
};

// A pair of data values, or a place on a device that may lie far outside the page.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Limits {
    double low = 0;
    double high = 0;

    double span() const { return high - low; }
    double middle() const { return (low + high) / 2; }
    bool operator==(const Limits&) const = default;
};

// Limits that a grid can lay out: ordered, and apart. Both 0 give -1 to 1, and limits so close that no grid could tell
// them apart are widened by a tenth of their value. So that the span between them stays finite, limits keep within
// +-1e307.
inline Limits usableLimits(Limits limits) {
    constexpr double farthest = 1e307;
    limits = {std::clamp(limits.low, -farthest, farthest), std::clamp(limits.high, -farthest, farthest)};
    if (limits.low == 0 && limits.high == 0) return {-1, 1};
    if (limits.low > limits.high) std::swap(limits.low, limits.high);
    const double larger = std::max(std::abs(limits.low), std::abs(limits.high));
    if (limits.high - limits.low > 1e-12 * larger) return limits;
    const double v = limits.low;
    return v > 0 ? Limits{0.9 * v, 1.1 * v} : Limits{1.1 * v, 0.9 * v};
}

struct Circle {
    Point centre;
    double radius = 0;

    Point at(double angle) const { return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)}; }
};

inline double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Truncates toward zero and saturates; NaN gives the most negative integer.
inline int toInt(double value) {
    return std::isnan(value) ? INT_MIN : static_cast<int>(std::clamp<double>(value, INT_MIN, INT_MAX));
}

// The logarithm of a value on a logarithmic axis, which cannot show one that is not above 0.
inline double logOf(double value) {
    return value > 0 ? std::log10(value) : -HUGE_VAL;
}

inline Pixel toPixel(Point point) {
    return {toInt(point.x), toInt(point.y)};
}

}  // namespace zarel
