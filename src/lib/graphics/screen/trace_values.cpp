/*
 * Finds a curve's value at a given x and puts numbers into engineering form. Curves with a scale
 * are searched segment by segment, while those without one are walked point by point from the
 * start. The readers fetch point 0 without a test, so an empty curve must not come in.
 */
#include "graphics/screen/trace_values.h"

#include <string_view>

namespace zarel {

namespace {

// The line through two points. Of a vertical step, the later value counts.
double interpolate(Point a, Point b, double x) {
    return a.x == b.x ? b.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

// -1 for a scale that falls from its start, else 1.
double directionOf(const Curve& curve) {
    const double start = curve.at(0).x;
    for (std::size_t k = 1; k < curve.length(); ++k) {
        if (const double x = curve.at(k).x; x != start) return x < start ? -1 : 1;
    }
    return 1;
}

double valueOverScale(const Curve& curve, double x, std::optional<double> near) {
    const double direction = directionOf(curve);
    // Multiplying by the direction lets one test serve falling scales too: on a segment from 5 to
    // 3, x = 4 gives -5 <= -4 <= -3.
    const auto inOrder = [&](double a, double b) { return direction * a <= direction * b; };

    std::optional<double> best;
    for (std::size_t k = 1; k < curve.length(); ++k) {
        const Point from = curve.at(k - 1);
        const Point to = curve.at(k);
        if (!inOrder(from.x, x) || !inOrder(x, to.x)) continue;
        const double y = interpolate(from, to, x);
        if (!near) return y;
        if (!best || std::abs(y - *near) < std::abs(*best - *near)) best = y;
    }
    // No pass held x: at or before the start the first value counts, otherwise the last.
    return best.value_or(curve.at(inOrder(x, curve.at(0).x) ? 0 : curve.length() - 1).y);
}

double valueInPlane(const Curve& curve, double x) {
    const std::size_t last = curve.length() - 1;
    const auto gap = [&](std::size_t k) { return std::abs(curve.at(k).x - x); };
    // Equal gaps carry the walk on, so of neighbouring points with the same x the last is taken.
    std::size_t k = 0;
    while (k < last && gap(k + 1) <= gap(k)) ++k;

    const Point nearest = curve.at(k);
    if (k == 0) return nearest.y;
    const Point before = curve.at(k - 1);
    const auto [low, high] = std::minmax({before.x, nearest.x, curve.at(std::min(k + 1, last)).x});
    return x < low || x > high ? nearest.y : interpolate(before, nearest, x);
}

}  // namespace

double plotwin_valueAtX(const Curve& curve, double x, std::optional<double> near) {
    return curve.scale ? valueOverScale(curve, x, near) : valueInPlane(curve, x);
}

Point plotwin_traceValue(const Curve& curve, double leftEdge) {
    if (curve.scale) return {leftEdge, plotwin_valueAtX(curve, leftEdge)};
    std::size_t k = 0;
    while (k + 1 < curve.length() && curve.at(k).x < leftEdge) ++k;
    return curve.at(k);
}

Engineering plotwin_engSuffix(double value) {
    constexpr std::string_view letters = "afpnum kMGT";
    constexpr double step = 1000;
    constexpr double smallest = 0.01;
    std::size_t place = letters.find(' ');
    // At most one of the two loops acts: 1500 becomes 1.5 with 'k', while 0.02 stays as it is.
    // Past the last letter the number just stays large, so 1e18 gives 1e6 with 'T'.
    for (; std::abs(value) >= step && place + 1 < letters.size(); ++place) value /= step;
    for (; value != 0 && std::abs(value) < smallest && place > 0; --place) value *= step;
    return {value, letters[place]};
}

}  // namespace zarel
