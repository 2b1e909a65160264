/*
 * Draws in memory for the plot window, with the current colour, line pattern and palette kept in
 * one shared library object. qvtlib_prepare opens the window if needed and sets up the bitmaps,
 * drawing calls fill them, and qvtlib_flush offers the result for showing. Lines and arcs go to
 * the lasting drawing, while spans, rectangles and text go to the overlay whenever that is the
 * target. Device coordinates count y upwards from the bottom and surfaces count rows downwards, so
 * positions pass through onSurface.
 */
#include "graphics/screen/qvt_library.h"

#include <array>
#include <utility>

#include "graphics/graph.h"
#include "graphics/screen/hooks.h"
#include "graphics/screen/plot_window.h"
#include "shell/settings.h"
#include "util/format.h"

namespace zarel {

namespace {

constexpr std::pair<int, std::string_view> resultTexts[] = {
    {1, ""},
    {-10, "Unknown terminal type"},
    {-40, "Bad qvtcap entry"},
    {-70, "Illegal line style"},
    {-80, "Illegal fill style"},
    {-90, "Illegal color style"},
    {-100, "No destructive text mode"},
    {-110, "No overstrike text mode"},
    {-120, "No definable line styles"},
    {-130, "No definable fill styles"},
    {-140, "No definable colors"},
    {-150, "No blinkers"},
    {-170, "No definable read or write mask"},
    {-180, "Can't open or close device"},
    {-190, "Can't access or set device status"},
    {-200, "Error in write"},
    {-230, "No pointing device"},
    {-260, "Out of memory"},
};

constexpr std::array<std::uint16_t, 9> linePatterns{0xFFFF, 0xAAAA, 0x7777, 0xCCCC, 0xF0F0,
                                                    0xFC10, 0x7575, 0x3F11, 0x4444};

constexpr int colourCount = 255;
constexpr int backgroundColour = 0;
constexpr int firstCurveColour = 2;
constexpr int overlayColour = 20;

struct Library {
    ScreenSize size{632, 453};  // until a window has given its own
    Surface drawing;
    Surface overlay;
    bool overlayIsTarget = false;

    // Has one entry more than colourCount: qvtlib_setPaletteEntry accepts 255, while
    // qvtlib_useColour selects 254 at most.
    std::array<Rgb, colourCount + 1> colours;
    std::array<std::uint8_t, linePatterns.size()> dashes{};
    int colour = backgroundColour;
    std::uint16_t pattern = linePatterns[solidStyle];
};

Library library;

Surface& target() {
    return library.overlayIsTarget ? library.overlay : library.drawing;
}

Rgb ink() {
    // Overlay marks have a colour of their own, whatever colour the last curve left selected.
    return library.colours[library.overlayIsTarget ? overlayColour : library.colour];
}

ScreenPoint onSurface(Pixel pixel) {
    constexpr int farBelow = INT_MIN / 2;  // leaves room for the subtraction
    // On a surface 453 high, y = 100 becomes row 353. Without the bound, subtracting a y near
    // INT_MIN would overflow.
    return {pixel.x, library.size.height - std::max(pixel.y, farBelow)};
}

void span(Pixel from, Pixel to) {
    // On the overlay a span inverts what lies beneath it instead of painting over it.
    const SpanMode mode = library.overlayIsTarget ? SpanMode::Invert : SpanMode::Copy;
    drawSpan(target(), onSurface(from), onSurface(to),
             {.pattern = library.pattern, .ink = ink(), .paper = library.colours[backgroundColour], .mode = mode});
}

// The window is light on black. Curves beyond the fixed colours repeat those of the first ones.
void setWindowColours() {
    auto& colours = library.colours;
    colours[backgroundColour] = black;
    colours[textColour] = {0, 255, 255};
    colours[overlayColour] = white;
    colours[gridColour] = {0, 0, 156};

    constexpr int firstRepeat = gridColour + 1;
    for (int n = firstRepeat; n < colourCount; ++n) {
        // The source runs through colours 2 to 19, so firstRepeat takes colour 2 and firstRepeat +
        // 18 takes it again. The values are copied: a palette entry changed later does not reach
        // its repeats.
        colours[n] = colours[firstCurveColour + (n - firstRepeat) % (overlayColour - firstCurveColour)];
    }
}

void plotwin_makeBitmaps(ScreenSize size) {
    library.drawing = Surface(size);
    library.overlay = Surface();  // filled when it is needed
    // An erase also ends an overlay, so that what follows goes to the new drawing.
    library.overlayIsTarget = false;
}

}  // namespace

std::string qvtlib_errorText(QvtResult result) {
    for (const auto& [code, text] : resultTexts) {
        if (code == static_cast<int>(result)) return std::string(text);
    }
    return txt_format("Unknown error # %d", result);
}

int qvtlib_capability(QvtCapability code) {
    switch (code) {
        case QvtCapability::Width: return library.size.width;
        case QvtCapability::Height: return library.size.height;
        case QvtCapability::Colours: return colourCount;
        case QvtCapability::LineStyles: return linePatterns.size();
        case QvtCapability::CharHeight: return fontCell.height;
        case QvtCapability::CharWidth: return fontCell.width;
        case QvtCapability::DefinableLineStyles: return 1;
    }
    return -1;
}

QvtResult qvtlib_open() {
    // In batch mode no connection is even tried.
    return !runMode.batch && windowSystem().connect() ? QvtResult::Ok : QvtResult::CannotOpen;
}

void qvtlib_prepare() {
    // The order matters: the window must exist before its size can be asked, and qvtlib_erase
    // makes the bitmaps in the size stored just before.
    if (!plotwin_isOpen()) plotwin_create();
    setWindowColours();
    library.size = windowSystem().clientSize();
    qvtlib_useLineStyle(solidStyle);
    qvtlib_erase();
}

void qvtlib_close() {
    plotwin_destroy();
    // Only the bitmaps are replaced; library.size keeps the last window's size.
    plotwin_makeBitmaps({});
}

void qvtlib_erase() {
    plotwin_makeBitmaps(library.size);
}

void qvtlib_flush() {
    plotwin_offerOutput();
}

void qvtlib_useColour(int index) {
    // Negative indices become 0, the background, and large ones wrap: 255 gives 0 and 256 gives 1.
    library.colour = std::max(index, 0) % colourCount;
}

void qvtlib_useLineStyle(int index) {
    // Style 10 wraps to pattern 1. The cast keeps a negative index from giving a negative
    // remainder and reading before the array.
    library.pattern = linePatterns[static_cast<unsigned>(index) % linePatterns.size()];
}

void qvtlib_setPaletteEntry(int index, Rgb colour) {
    // Throws std::out_of_range for an index outside 0 to 255, where qvtlib_useColour would wrap.
    library.colours.at(index) = colour;
}

QvtResult qvtlib_setDashPattern(int index, std::uint8_t pattern) {
    if (index < 0 || index >= std::ssize(library.dashes)) return QvtResult::IllegalLineStyle;
    library.dashes[index] = pattern;
    return QvtResult::Ok;
}

void qvtlib_line(Pixel from, Pixel to) {
    drawLine(library.drawing, onSurface(from), onSurface(to), ink());
}

void qvtlib_arc(Pixel centre, int radius, int startDegree, int endDegree) {
    drawArc(library.drawing, onSurface(centre), radius, startDegree, endDegree, ink());
}

void qvtlib_hspan(int x1, int y, int x2) {
    span({x1, y}, {x2, y});
}

void qvtlib_vspan(int x, int y1, int y2) {
    span({x, y1}, {x, y2});
}

void qvtlib_rect(Pixel corner, Pixel opposite) {
    drawRectangle(target(), onSurface(corner), onSurface(opposite), ink());
}

void qvtlib_text(std::string_view text, Pixel lowerLeft, TextDirection direction) {
    ScreenPoint topLeft = onSurface(lowerLeft);
    // The caller gives the lower left corner, but drawCellText gets the upper one. With cells 14
    // high, row 353 becomes 339.
    topLeft.y -= fontCell.height;
    drawCellText(target(), text, topLeft, ink(), direction);
}

void qvtlib_beginOverlay() {
    // Copies the whole drawing, so earlier overlay marks are gone and the drawing itself stays
    // untouched by the new ones.
    library.overlay = library.drawing;
    library.overlayIsTarget = true;
}

void qvtlib_endOverlay() {
    library.overlayIsTarget = false;
}

const Surface& qvtlib_target() {
    // Refers to whichever surface is the target at the time of the call, so it has to be asked for
    // again after an overlay begins or ends.
    return target();
}

Pixel qvtlib_devicePixel(ScreenPoint point) {
    // Undoes onSurface: with a height of 453, row 353 is y = 100 again.
    return {point.x, library.size.height - point.y};
}

}  // namespace zarel
