/*
 * Places the two measuring cursors on the curves of a graph, draws them on the overlay and formats
 * their readout. Clicks and refits go through plotwin_moveCursor, which stores the asked pixel and
 * derives the shown height from the curve. Drawing and the readout only use that stored state, so
 * a cursor has to be placed or refitted on a graph before it is drawn on it.
 */
#include "graphics/screen/cursors.h"

#include <array>
#include <tuple>

#include "graphics/display.h"
#include "graphics/drawing.h"
#include "graphics/screen/qvt_library.h"
#include "graphics/screen/trace_values.h"
#include "util/format.h"

namespace zarel {

namespace {

constexpr std::array<int, std::tuple_size_v<PlotCursors>> cursorStyles{1, 8};  // dense and sparse dots

// Null when the graph has no such curve. A plot of poles and zeros has none, and its cursors stay where they are put.
const Curve* curveOf(const Graph& graph, std::size_t trace) {
    return trace < graph.vectors.size() && graph.vectors[trace].length() > 0 ? &graph.vectors[trace] : nullptr;
}

// The point of the curve in the pixel's column.
Point dataAt(const Graph& graph, std::size_t trace, Pixel pixel) {
    Point data = disp_pixelToData(graph, pixel);
    // The pixel's y goes along as data.y to choose among several values at this x. Without a curve
    // the pixel's own data stands.
    if (const Curve* curve = curveOf(graph, trace)) data.y = plotwin_valueAtX(*curve, data.x, data.y);
    return data;
}

PlotCursor cursorAtStart(const Graph& graph) {
    const Curve* curve = curveOf(graph, 0);
    const Point corner{graph.xAxis.grid.low, graph.yAxis.grid.low};
    const Pixel start = disp_dataToPixel(graph, curve ? plotwin_traceValue(*curve, corner.x) : corner);
    // Only asked is forced into the plot area. shownY may lie outside it when the curve starts
    // beyond the limits.
    return {.asked = plotwin_plotArea(graph).nearest(start), .shownY = start.y};
}

std::optional<std::size_t> plotwin_legendHit(const Graph& graph, Pixel click) {
    for (std::size_t n = 0; n < graph.vectors.size(); ++n) {
        if (plotwin_legendBox(graph, n).contains(click)) return n;
    }
    return std::nullopt;
}

void plotwin_markBox(const PixelBox& box) {
    for (const int y : {box.top, box.bottom}) qvtlib_hspan(box.left, y, box.right);
    for (const int x : {box.left, box.right}) qvtlib_vspan(x, box.bottom, box.top);
}

void drawCursor(const PlotCursor& cursor, const Graph& graph) {
    const PixelBox area = plotwin_plotArea(graph);
    // A curve can leave the plot area in this column; then only the vertical line is drawn.
    if (area.contains({cursor.asked.x, cursor.shownY})) qvtlib_hspan(area.left, cursor.shownY, area.right);
    qvtlib_vspan(cursor.asked.x, area.bottom, area.top);
    if (curveOf(graph, cursor.trace)) plotwin_markBox(plotwin_legendBox(graph, cursor.trace));
}

std::string readoutLine(std::string_view name, Point data) {
    const Engineering x = plotwin_engSuffix(data.x);
    const Engineering y = plotwin_engSuffix(data.y);
    return txt_format("%-3s= %11.5G%c , %11.5G%c", name, x.value, x.letter, y.value, y.letter);
}

}  // namespace

PixelBox plotwin_plotArea(const Graph& graph) {
    return {graph.viewLeft, graph.viewBottom, graph.viewLeft + graph.viewWidth, graph.viewBottom + graph.viewHeight};
}

PixelBox plotwin_legendBox(const Graph& graph, std::size_t n) {
    const Pixel place = legendPlace(graph, static_cast<int>(n));
    // With a place of (100, 300), a view 640 wide and characters 14 high, the box runs from 100 to
    // 132 and from 301 to 315.
    return {place.x, place.y + 1, place.x + graph.viewWidth / 20, place.y + 1 + graph.charHeight};
}

PlotCursors plotwin_resetCursors(const Graph& graph) {
    const PlotCursor start = cursorAtStart(graph);
    return {start, start};
}

void plotwin_refitCursor(PlotCursor& cursor, const Graph& graph) {
    // Only y is clamped. An x outside the new area makes the move fail, and the cursor restarts on
    // curve 0.
    const Pixel place{cursor.asked.x, plotwin_plotArea(graph).nearest(cursor.asked).y};
    if (!curveOf(graph, cursor.trace) || !plotwin_moveCursor(cursor, graph, place)) cursor = cursorAtStart(graph);
}

void plotwin_clickCursor(PlotCursor& cursor, const Graph& graph, Pixel click) {
    cursor.trace = plotwin_legendHit(graph, click).value_or(cursor.trace);
    // A legend click outside the plot area fails the first move. The second one keeps the place
    // but takes the height from the newly chosen curve.
    if (!plotwin_moveCursor(cursor, graph, click)) plotwin_moveCursor(cursor, graph, cursor.asked);
}

bool plotwin_moveCursor(PlotCursor& cursor, const Graph& graph, Pixel to) {
    if (!plotwin_plotArea(graph).contains(to)) return false;
    cursor.asked = to;
    // asked.y keeps the height that was asked for, so later steps along the curve still choose
    // among its values by it.
    cursor.shownY = disp_dataToPixel(graph, dataAt(graph, cursor.trace, to)).y;
    return true;
}

void plotwin_drawCursors(const PlotCursors& cursors, const Graph& graph) {
    qvtlib_beginOverlay();
    for (std::size_t i = 0; i < cursorStyles.size(); ++i) {
        qvtlib_useLineStyle(cursorStyles[i]);
        drawCursor(cursors[i], graph);
    }
}

ReadoutLines plotwin_readout(const PlotCursors& cursors, const Graph& graph) {
    const auto dataOf = [&](const PlotCursor& cursor) {
        // Uses shownY rather than asked.y, so that the numbers belong to the point where the cross
        // is drawn.
        return dataAt(graph, cursor.trace, {cursor.asked.x, cursor.shownY});
    };
    const Point first = dataOf(cursors[0]);
    const Point second = dataOf(cursors[1]);
    // First minus second: C1 at x = 3 and C2 at x = 5 give a dif of -2.
    return {readoutLine("C1", first), readoutLine("C2", second),
            readoutLine("dif", {first.x - second.x, first.y - second.y})};
}

}  // namespace zarel
