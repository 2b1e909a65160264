// Serves the debug records while a run goes on: traces print the newest values, and incremental plots draw them.
//
// An incremental plot opens its graph at the 20th point and never presents it. It drops the graph itself when a new run
// replaces its paused one, so a window has to look the id up before it drops that graph.
#pragma once

#include <string>

#include "data/plot.h"

namespace zarel {

// After every point that has been appended to the plot.
void db_onpoint(Plot& plot);

// After the last. The graphs get their own copies of the vectors, and the records wait for the next run.
void db_runend();

// Before a paused run goes on: the next point shows the trace header again.
void db_clearhdr();

// A traced value as it is printed: its decimal point in the fifth column, or its last four characters.
std::string db_numfield(double value);

}  // namespace zarel
