// The commands that draw vectors: on the screen, into a file, and as characters.
#pragma once

#include "graphics/graph.h"
#include "graphics/plot_request.h"

namespace zarel {

// Evaluates the request and draws it as a new graph on the current device; the caller drops that graph. Null after an
// error, which is reported before anything is drawn. The grid and plot type that the vectors ask for go into the
// request. The graph depends on no temporary vector, and what "samep" remembers stays as it is.
GraphRef drawPlot(PlotCommand& request);

void com_plot(const WordChain& args);
void com_hardcopy(const WordChain& args);
void com_asciiplot(const WordChain& args);
void com_plorax(const WordChain& args);

// As com_asciiplot; false after an error.
bool ft_asciiplot(const WordChain& args);

}  // namespace zarel
