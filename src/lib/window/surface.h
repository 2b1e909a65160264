// Pictures in plain memory, and drawing into them. Nothing here needs a display.
//
// The origin is the top left pixel and y grows downwards. All drawing is clipped to the surface, and takes no longer
// for what lies outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zarel {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb white{255, 255, 255};

struct ScreenPoint {
    int x = 0;
    int y = 0;

    bool operator==(const ScreenPoint&) const = default;
};

struct ScreenSize {
    int width = 0;
    int height = 0;

    bool operator==(const ScreenSize&) const = default;
};

class Surface {
public:
    Surface() = default;

    // All black.
    explicit Surface(ScreenSize size) : size_(size), pixels_(static_cast<std::size_t>(size.width) * size.height) {}

    ScreenSize size() const { return size_; }
    bool contains(ScreenPoint p) const { return p.x >= 0 && p.x < size_.width && p.y >= 0 && p.y < size_.height; }

    // A pixel that the surface contains.
    Rgb operator[](ScreenPoint p) const { return pixels_[indexOf(p)]; }
    Rgb& operator[](ScreenPoint p) { return pixels_[indexOf(p)]; }

    // Row by row, from the top.
    std::span<const Rgb> pixels() const { return pixels_; }

    bool operator==(const Surface&) const = default;

private:
    std::size_t indexOf(ScreenPoint p) const { return static_cast<std::size_t>(p.y) * size_.width + p.x; }

    ScreenSize size_;
    std::vector<Rgb> pixels_;
};

enum class SpanMode {
    Copy,    // set bits paint the ink, clear bits the paper
    Invert,  // set bits combine the ink with the pixel by exclusive or, so that a second span undoes the first
};

// What a span is painted with. The pattern is a tile of 16 by 8 pixels, anchored at the surface's origin: its top row
// is `pattern`, highest bit first, and each further row is rotated right by one bit.
struct Brush {
    std::uint16_t pattern = 0xFFFF;
    Rgb ink = white;
    Rgb paper = black;
    SpanMode mode = SpanMode::Copy;
};

void setPixel(Surface& surface, ScreenPoint at, Rgb colour);

// A solid line, one pixel wide, without its end pixel.
void drawLine(Surface& surface, ScreenPoint from, ScreenPoint to, Rgb colour);

// The outline through two opposite corners.
void drawRectangle(Surface& surface, ScreenPoint corner, ScreenPoint opposite, Rgb colour);

// Counter-clockwise as the viewer sees it, with 0 degrees to the right. Equal angles give the whole circle.
void drawArc(Surface& surface, ScreenPoint centre, int radius, int startDegree, int endDegree, Rgb colour);

// The horizontal or vertical span between two pixels, both included.
void drawSpan(Surface& surface, ScreenPoint from, ScreenPoint to, const Brush& brush);

}  // namespace zarel
