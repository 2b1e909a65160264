// Grids: laying out the axes of a graph around its requested limits, painting them, and keeping curves inside them.
#pragma once

#include <optional>
#include <utility>

#include "graphics/graph.h"

namespace zarel {

// Lays out the grid of an opened graph: its grid limits, its axis layouts, and the viewport that fits them.
void gr_fixgrid(Graph& graph);

// Draws the axis labels, the grid lines and their labels, or the circular chart.
void gr_gridpaint(const Graph& graph);

// The part of the segment inside the box or the circle, in device units; none when nothing of it is visible.
struct Segment {
    Point from;
    Point to;
};
std::optional<Segment> gr_cliprect(Segment segment, Point lowerLeft, Point upperRight);
std::optional<Segment> gr_clipcircle(Segment segment, const Circle& circle);

// The set-ups and painters of the circular grids.
void gr_polarsetup(Graph& graph);
void gr_polarpaint(const Graph& graph);
void gr_smithsetup(Graph& graph);
void drawsmithgrid(const Graph& graph);

// Draws the counter-clockwise arc from a1 to a2 (equal angles: the whole circle) as far as it lies inside the chart,
// in pieces at least one unit long. In mode 1 the result is the start of the last piece drawn, else the end of the
// first, in [0, 2 pi); none when nothing has been drawn.
enum class ArcAnswer { FirstEnd, LastStart };
std::optional<double> gr_smitharc(const Circle& arc, double a1, double a2, const Circle& chart, ArcAnswer answer);

}  // namespace zarel
