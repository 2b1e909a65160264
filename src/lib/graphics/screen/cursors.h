// The two measuring cursors of the plot window. Each is a cross through a point of one curve of the graph.
#pragma once

#include <array>
#include <cstddef>

#include "graphics/graph.h"
#include "window/window_system.h"

namespace zarel {

// A rectangle in device coordinates, its edges included.
struct PixelBox {
    int left;
    int bottom;
    int right;
    int top;

    bool contains(Pixel p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
    bool surrounds(Pixel p) const { return p.x > left && p.x < right && p.y > bottom && p.y < top; }
    Pixel nearest(Pixel p) const { return {std::clamp(p.x, left, right), std::clamp(p.y, bottom, top)}; }
};

PixelBox plotwin_plotArea(const Graph& graph);

// Around the sample of the n-th curve in the legend.
PixelBox plotwin_legendBox(const Graph& graph, std::size_t n);

struct PlotCursor {
    Pixel asked;  // in the plot area. Its y chooses among the values of a curve that passes its x more than once.
    int shownY = 0;
    std::size_t trace = 0;  // the curve, counted in the order of the legend
};

using PlotCursors = std::array<PlotCursor, 2>;

// Both cursors at the start of the first curve.
PlotCursors plotwin_resetCursors(const Graph& graph);

// Carries a cursor over to a new graph. It starts afresh when its curve or its column is no longer there.
void plotwin_refitCursor(PlotCursor& cursor, const Graph& graph);

// A click in a legend box chooses the curve, and one in the plot area the place.
void plotwin_clickCursor(PlotCursor& cursor, const Graph& graph, Pixel click);

// Moves the cursor to the point of its curve in that column. False, with no change, outside the plot area.
bool plotwin_moveCursor(PlotCursor& cursor, const Graph& graph, Pixel to);

// Draws them on a fresh overlay.
void plotwin_drawCursors(const PlotCursors& cursors, const Graph& graph);

// The data at both cursors, and their difference.
ReadoutLines plotwin_readout(const PlotCursors& cursors, const Graph& graph);

}  // namespace zarel
