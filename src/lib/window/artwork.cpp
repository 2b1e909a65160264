/*
 * Draws two small pictures into fresh surfaces in memory. Both share one damped wave, painted last
 * so that it lies over whatever is there; the logo first gets a line of cell text, doubled in size
 * by copying pixels.
 */
#include "window/artwork.h"

#include <cmath>
#include <numbers>

#include "window/cell_font.h"

namespace zarel {

namespace {

constexpr Rgb axisColour{0, 0, 156};
constexpr Rgb waveColour{0, 255, 0};
constexpr Rgb nameColour{0, 255, 255};

// A damped sine across the whole surface, around the row `axis`.
void drawRinging(Surface& surface, int axis, int amplitude, int periods) {
    constexpr double damping = 1.5;  // over the whole width
    const int width = surface.size().width;
    const auto pointAt = [&](int x) {
        const double t = static_cast<double>(x) / width;
        const double y = amplitude * std::exp(-damping * t) * std::sin(2 * std::numbers::pi * periods * t);
        // Rows grow downwards, so an upward swing is subtracted. In the icon the first crest, at x
        // = 4, is 15 pixels high and lands in row 17 - 15 = 2.
        return ScreenPoint{x, axis - static_cast<int>(std::lround(y))};
    };
    drawLine(surface, {0, axis}, {width, axis}, axisColour);
    for (int x = 0; x < width; ++x) drawLine(surface, pointAt(x), pointAt(x + 1), waveColour);
}

}  // namespace

Surface programIcon() {
    Surface icon({32, 32});
    drawRinging(icon, 17, 18, 2);
    return icon;
}

Surface programLogo() {
    constexpr std::string_view name = "Zarel+";
    constexpr int enlargement = 2;
    constexpr ScreenPoint margin{10, 3};
    Surface lettering({static_cast<int>(name.size()) * fontCell.width, fontCell.height});
    drawCellText(lettering, name, {}, nameColour);

    Surface logo({100, 41});
    for (int y = 0; y < enlargement * lettering.size().height; ++y) {
        for (int x = 0; x < enlargement * lettering.size().width; ++x) {
            // Indexing does not clip, so the enlarged text has to fit: 6 cells of 7 pixels,
            // doubled, take columns 10 to 93 of 100 and rows 3 to 18 of 41.
            logo[{margin.x + x, margin.y + y}] = lettering[{x / enlargement, y / enlargement}];
        }
    }
    drawRinging(logo, 31, 10, 5);
    return logo;
}

}  // namespace zarel
