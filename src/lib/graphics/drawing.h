// A graph as a whole on the current device: opening it, its curves and legend, and drawing it again.
#pragma once

#include <string_view>

#include "graphics/graph.h"

namespace zarel {

// Opens a graph whose limits, labels, types and title have been filled in, and draws its grid. When the device
// refuses, the graph is dropped and the result is false.
bool gr_init(Graph& graph);

// Lays out the viewport and the grid for the graph's present limits.
void gr_fitviewport(Graph& graph);

// Gives the curve the graph's next colour and line style or point character, and enters it in the graph and its
// legend. Poles and zeros are marked with "x" and "o" instead, and have no legend entry.
GraphVector gr_addvector(Graph& graph, const Curve& curve);

// Draws the curve whole: in straight segments, resampled on `gridsize` points, or smoothed by polynomials of degree
// `polydegree`. A redraw keeps the degree that the first drawing read.
void plotcurve(Graph& graph, const GraphVector& curve, bool redraw);

// Draws the curve from one data point to the next, clipped to the grid, in the graph's plot type. Index 0 lifts the
// pen, so that only the second point is marked; tic marks go on the points that `ticlist` or `ticmarks` chooses.
void gr_plotseg(Graph& graph, const GraphVector& curve, Point to, Point from, long index);

// The lower left corner of the n-th legend entry. Its sample is viewWidth / 20 wide and one character high.
Pixel legendPlace(const Graph& graph, int n);

// Clears the device and draws the graph again: as it is laid out, or after a new layout for changed limits.
void gr_repaint(Graph& graph);
void gr_rescale(Graph& graph);

void gr_flush();

// Shows the message. At a terminal, it then waits for a line of input, for its end or for an interrupt, and keeps the
// window served meanwhile; otherwise, since the input holds the next commands, it goes on at once.
void gr_waitkey(const Graph& graph, std::string_view message);

// The point indices that the words of `ticlist` give: runs of letters and digits, each read as a number.
std::vector<double> gr_ticlist(std::string_view text);

}  // namespace zarel
