// The life of the plot window, of which there is at most one.
//
// A plot command hands it its graph and waits until the user closes it; meanwhile the user can explore the plot. An
// incremental plot only draws into it. Such a window is served in passing, during the run and at the prompt, and all
// that the user can do with it is to ask for "About..." and to close it.
#pragma once

#include "graphics/graph.h"
#include "graphics/plot_request.h"

namespace zarel {

// For the drawing library. Destroying the window drops its graphs, except those that a run may yet extend.
bool plotwin_isOpen();
void plotwin_create();
void plotwin_destroy();

// Notes that the graph is being drawn in the window, and drops the finished ones that it replaces.
void plotwin_adoptGraph(const Graph& graph);
bool plotwin_holdsGraph(const Graph& graph);

// Lets the user explore the graph that the request has drawn. The window is closed when this returns or is interrupted.
void plotwin_run(const GraphRef& graph, const PlotCommand& request);

// Shows what has been drawn and handles the pending events: at once, or unless that was done a moment ago.
void plotwin_showOutput();
void plotwin_offerOutput();

// Serves the window until the standard input can be read, an interrupt arrives or the window is closed.
void plotwin_awaitInput();

}  // namespace zarel
