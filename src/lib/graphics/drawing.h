// A graph as a whole on the current device: opening it, its legend, and drawing it again.
#pragma once

#include <string_view>

#include "graphics/graph.h"

namespace zarel {

// Opens a graph whose limits, labels and types have been filled in, and draws its grid. When the device refuses, the
// graph is dropped and the result is false.
bool gr_init(Graph& graph);

// Gives the curve the graph's next colour and line style or point character, and enters it in the graph and its legend.
GraphVector gr_addvector(Graph& graph, const Curve& curve);

// The lower left corner of the n-th legend entry. Its sample is viewWidth / 20 wide and one character high.
Pixel legendPlace(const Graph& graph, int n);

// Clears the device and draws the graph again: as it is laid out, or after a new layout for changed limits.
void gr_repaint(Graph& graph);
void gr_rescale(Graph& graph);

void gr_flush();

// Shows the message. At a terminal, it then waits for a line from the shell's line reader, or for an interrupt.
void gr_waitkey(const Graph& graph, std::string_view message);

}  // namespace zarel
