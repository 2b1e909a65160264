// Drawing in plain memory: the cell font, the spans and the clipping.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "graphics/screen/qvt_library.h"
#include "stand_in.h"
#include "window/cell_font.h"
#include "window/surface.h"

namespace zarel::test {
namespace {

constexpr ScreenSize cell = fontCell;

// The rows of the glyph in its cell, top first, with bit 7 the leftmost column.
std::vector<int> glyphRows(const Surface& surface, ScreenPoint topLeft) {
    std::vector<int> rows;
    for (int r = 0; r < cell.height; ++r) {
        int bits = 0;
        for (int c = 0; c < cell.width; ++c) {
            // Ink of any colour but black counts. Columns 1 to 3 set give 0x40 | 0x20 | 0x10 =
            // 0x70; a column past the eighth would shift out to 0 and go unnoticed.
            if (surface[{topLeft.x + c, topLeft.y + r}] != black) bits |= 0x80 >> c;
        }
        rows.push_back(bits);
    }
    return rows;
}

TEST(CellFont, TextStandsOnItsLowerLeftCornerInTheGivenGlyphs) {
    loadRcDeck();
    qvtlib_prepare();
    qvtlib_useColour(2);
    qvtlib_text("A0", {0, 0});
    const Surface& shown = qvtlib_target();
    const int height = shown.size().height;

    // Rows H - 8 to H - 2 hold the glyphs; nothing else is painted.
    const std::vector<int> a{0x70, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x88, 0};
    const std::vector<int> zero{0x70, 0x88, 0x98, 0xA8, 0xC8, 0x88, 0x70, 0};
    EXPECT_EQ(glyphRows(shown, {0, height - 8}), a);
    EXPECT_EQ(glyphRows(shown, {cell.width, height - 8}), zero);
    // Counts over the whole picture, so a stray red pixel outside the two cells fails here
    // although the row checks pass. For the A the rows add up to 3 + 2 + 2 + 5 + 2 + 2 + 2 = 18.
    EXPECT_EQ(std::ranges::count(shown.pixels(), Rgb{255, 0, 0}), 18 + 19);  // the set bits of both
    resetDesktop();
}

TEST(CellFont, EveryPrintableCharacterHasAGlyphOfItsOwn) {
    std::set<std::vector<int>> glyphs;
    // Starts after the space, whose blank cell would fail the check for an empty glyph.
    for (char c = '!'; c <= '~'; ++c) {
        Surface surface({cell.width, cell.height});
        drawCellText(surface, std::string(1, c), {0, 0}, white);
        const std::vector<int> rows = glyphRows(surface, {0, 0});
        EXPECT_NE(rows, std::vector<int>(cell.height, 0)) << "no glyph for " << c;
        // insert reports false in second when an earlier character has already stored the same
        // rows.
        EXPECT_TRUE(glyphs.insert(rows).second) << c << " looks like another character";
    }
}

TEST(Surface, AnInvertingSpanTwiceRestoresThePicture) {
    Surface surface({40, 30});
    drawLine(surface, {0, 0}, {39, 29}, {10, 200, 30});
    drawCellText(surface, "Zz", {5, 5}, {255, 0, 255});
    const Surface before = surface;
    for (const std::uint16_t pattern : {0xFFFF, 0xAAAA, 0x4444}) {
        const Brush brush{.pattern = pattern, .ink = white, .mode = SpanMode::Invert};
        drawSpan(surface, {3, 7}, {36, 7}, brush);
        drawSpan(surface, {12, 2}, {12, 27}, brush);
        // Without this check, an inverting span that paints nothing would pass the test. The two
        // spans cross at (12, 7), where a solid pattern flips the pixel back at once, but the rest
        // of each span still differs.
        EXPECT_NE(surface, before);
        // Repeats the same end points and brush, so that the pattern falls on the same pixels and
        // each is flipped an even number of times.
        drawSpan(surface, {3, 7}, {36, 7}, brush);
        drawSpan(surface, {12, 2}, {12, 27}, brush);
        EXPECT_EQ(surface, before) << "pattern " << pattern;
    }
}

TEST(Surface, DrawingFarOutsideTouchesNothing) {
    Surface surface({40, 30});
    const Surface blank = surface;
    // Half the range, so that the distance from -far to far, 2 * far = INT_MAX - 1, still fits in
    // an int.
    constexpr int far = INT_MAX / 2;
    drawLine(surface, {-far, -far}, {-far, far}, white);
    drawLine(surface, {far, -5}, {far, 50}, white);
    drawRectangle(surface, {-far, -far}, {-far + 10, far}, white);
    drawArc(surface, {far, far}, 100, 0, 0, white);
    drawSpan(surface, {-far, 40}, {far, 40}, {});
    drawSpan(surface, {-3, -far}, {-3, far}, {});
    drawCellText(surface, "far away", {far, -far}, white);
    // The nearest miss: columns run from 0 to 39, so x = 40 is the first one outside.
    setPixel(surface, {40, 0}, white);
    EXPECT_EQ(surface, blank);

    // A span across the whole plane paints just the row it crosses.
    drawSpan(surface, {-far, 3}, {far, 3}, {});
    // One white pixel for each of the 40 columns, which also shows that a default brush paints
    // solid white.
    EXPECT_EQ(std::ranges::count(surface.pixels(), white), 40);
}

}  // namespace
}  // namespace zarel::test
