/*
 * Paints lines, arcs, rectangles and patterned spans into a surface's pixels. Lines and the chords
 * of arcs go through one stroke routine, while rectangles are made of spans, whose pixels a brush
 * decides one by one. Both paths cut their loops to the surface before they start, because
 * indexing a surface does not check its bounds.
 */
#include "window/surface.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <utility>

namespace zarel {

namespace {

constexpr int tileWidth = 16;
constexpr int tileHeight = 8;

// A place between the pixels.
struct Place {
    double x;
    double y;
};

Place placeOf(ScreenPoint p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// Paints one pixel in each column from the start up to, but not including, the end; a steep line is handled with x and
// y exchanged. Only the columns of the surface are visited.
void stroke(Surface& surface, Place from, Place to, Rgb colour) {
    auto [columns, rows] = surface.size();
    const bool steep = std::abs(to.y - from.y) > std::abs(to.x - from.x);
    if (steep) {
        std::swap(from.x, from.y);
        std::swap(to.x, to.y);
        std::swap(columns, rows);
    }
    const double start = std::round(from.x);
    const double end = std::round(to.x);
    // The start is painted and the end is not, in either direction: 2 to 5 paints 2, 3, 4 and 5 to
    // 2 paints 5, 4, 3. If both round to the same column the range is empty, so the division below
    // never meets a zero.
    const double first = std::max(start < end ? start : end + 1, 0.0);
    const double last = std::min(start < end ? end - 1 : start, columns - 1.0);

    for (double column = first; column <= last; ++column) {
        const double row = std::round(from.y + (column - from.x) * (to.y - from.y) / (to.x - from.x));
        // Tested while still a double, since a row far outside might not fit an int.
        if (row < 0 || row >= rows) continue;
        ScreenPoint pixel{static_cast<int>(column), static_cast<int>(row)};
        if (steep) std::swap(pixel.x, pixel.y);
        surface[pixel] = colour;
    }
}

void paint(Rgb& pixel, ScreenPoint at, const Brush& brush) {
    // Coordinates must not be negative, as the remainders would be too. With pattern 0xF000, row 1
    // becomes 0x7800: column 0 reads bit 15, which is clear, and column 4 reads bit 11, which is
    // set.
    const bool set = std::rotr(brush.pattern, at.y % tileHeight) >> (tileWidth - 1 - at.x % tileWidth) & 1;
    if (brush.mode == SpanMode::Copy) {
        pixel = set ? brush.ink : brush.paper;
    } else if (set) {
        pixel.red ^= brush.ink.red;
        pixel.green ^= brush.ink.green;
        pixel.blue ^= brush.ink.blue;
    }
}

}  // namespace

void setPixel(Surface& surface, ScreenPoint at, Rgb colour) {
    if (surface.contains(at)) surface[at] = colour;
}

void drawLine(Surface& surface, ScreenPoint from, ScreenPoint to, Rgb colour) {
    stroke(surface, placeOf(from), placeOf(to), colour);
}

void drawRectangle(Surface& surface, ScreenPoint corner, ScreenPoint opposite, Rgb colour) {
    // Each pass draws the two sides that meet in one of the other corners. Corners are painted
    // twice, which is harmless in Copy mode but would cancel out in Invert.
    for (const ScreenPoint between : {ScreenPoint{corner.x, opposite.y}, ScreenPoint{opposite.x, corner.y}}) {
        drawSpan(surface, corner, between, {.ink = colour});
        drawSpan(surface, between, opposite, {.ink = colour});
    }
}

// A chord over the angle a stays within r a^2 / 8 of its arc.
void drawArc(Surface& surface, ScreenPoint centre, int radius, int startDegree, int endDegree, Rgb colour) {
    constexpr double tolerance = 0.05;  // pixels
    constexpr double radiansPerDegree = std::numbers::pi / 180;
    if (radius <= 0) return;

    // Brings the sweep into the range above 0 up to 360: from 350 to 10 gives -340, hence 20, and
    // equal angles give 360.
    double degrees = std::fmod(static_cast<double>(endDegree) - startDegree, 360);
    if (degrees <= 0) degrees += 360;
    const double sweep = degrees * radiansPerDegree;
    // Solves the bound above for the angle. With radius 40 a chord may span sqrt(0.4 / 40) = 0.1
    // radians, so a whole circle takes 63 chords.
    const int chords = static_cast<int>(std::ceil(sweep / std::sqrt(8 * tolerance / radius)));

    const auto vertex = [&](int k) {
        const double angle = startDegree * radiansPerDegree + sweep * k / chords;
        // The sine is subtracted because y grows downwards, which makes the arc run
        // counter-clockwise.
        return Place{centre.x + radius * std::cos(angle), centre.y - radius * std::sin(angle)};
    };
    for (int k = 0; k < chords; ++k) stroke(surface, vertex(k), vertex(k + 1), colour);
}

void drawSpan(Surface& surface, ScreenPoint from, ScreenPoint to, const Brush& brush) {
    // The ends may come in either order. If they differ in both x and y, the whole rectangle
    // between them is filled.
    const auto [left, right] = std::minmax(from.x, to.x);
    const auto [top, bottom] = std::minmax(from.y, to.y);
    for (int y = std::max(top, 0); y <= std::min(bottom, surface.size().height - 1); ++y) {
        for (int x = std::max(left, 0); x <= std::min(right, surface.size().width - 1); ++x) {
            paint(surface[{x, y}], {x, y}, brush);
        }
    }
}

}  // namespace zarel
