// Points and ranges. Device coordinates have their origin at the lower left, and y grows upwards.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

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

inline Pixel toPixel(Point point) {
    return {toInt(point.x), toInt(point.y)};
}

}  // namespace zarel
