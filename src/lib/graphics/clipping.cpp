#include <cmath>

#include "graphics/grid.h"

namespace zarel {

namespace {

bool isFinite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

Point along(const Segment& segment, double t) {
    return {segment.from.x + t * (segment.to.x - segment.from.x), segment.from.y + t * (segment.to.y - segment.from.y)};
}

// The part of the segment between the parameters t0 <= t1 in [0, 1].
Segment between(const Segment& segment, double t0, double t1) {
    return {t0 > 0 ? along(segment, t0) : segment.from, t1 < 1 ? along(segment, t1) : segment.to};
}

}  // namespace

// Each edge of the box cuts the parameter range of the line from one side (Liang and Barsky).
std::optional<Segment> gr_cliprect(Segment segment, Point lowerLeft, Point upperRight) {
    if (!isFinite(segment.from) || !isFinite(segment.to)) return std::nullopt;
    const double dx = segment.to.x - segment.from.x;
    const double dy = segment.to.y - segment.from.y;
    double t0 = 0;
    double t1 = 1;
    const auto cut = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        return t0 <= t1;
    };
    const bool visible = cut(-dx, segment.from.x - lowerLeft.x) && cut(dx, upperRight.x - segment.from.x) &&
                         cut(-dy, segment.from.y - lowerLeft.y) && cut(dy, upperRight.y - segment.from.y);
    if (!visible) return std::nullopt;
    return between(segment, t0, t1);
}

// The points of the line P1 + t (P2 - P1) at distance R from the centre solve a t^2 + b t + c = 0 with
// a = |P2 - P1|^2, b = 2 (P1 - C).(P2 - P1) and c = |P1 - C|^2 - R^2; the chord between the roots lies inside.
std::optional<Segment> gr_clipcircle(Segment segment, const Circle& circle) {
    if (!isFinite(segment.from) || !isFinite(segment.to)) return std::nullopt;
    const double dx = segment.to.x - segment.from.x;
    const double dy = segment.to.y - segment.from.y;
    const double fx = segment.from.x - circle.centre.x;
    const double fy = segment.from.y - circle.centre.y;
    const double a = dx * dx + dy * dy;
    const double b = 2 * (fx * dx + fy * dy);
    const double c = fx * fx + fy * fy - circle.radius * circle.radius;
    if (a == 0) return c <= 0 ? std::optional(segment) : std::nullopt;

    const double discriminant = b * b - 4 * a * c;
    if (discriminant < 0) return std::nullopt;
    const double root = std::sqrt(discriminant);
    // The form that does not cancel: q = -(b + sign(b) root) / 2 gives the roots q / a and c / q.
    const double q = -0.5 * (b + std::copysign(root, b));
    double t0 = q / a;
    double t1 = q != 0 ? c / q : -t0;
    if (t0 > t1) std::swap(t0, t1);
    t0 = std::max(t0, 0.0);
    t1 = std::min(t1, 1.0);
    if (t0 > t1) return std::nullopt;
    return between(segment, t0, t1);
}

}  // namespace zarel
