// The character plot: vectors against a scale as lines of text, one line per point, on any terminal and in batch
// output. The scale runs down the page and the values across it.
#pragma once

#include "data/plot.h"
#include "graphics/graph.h"

namespace zarel {

struct AsciiPlot {
    Limits x;
    Limits y;
    std::span<const Curve> curves;  // the first one's scale runs down the page
    const Plot* plot = nullptr;     // whose title, name and date head the output
    bool xLog = false;
    bool noInterp = false;  // one line for every point of the scale, in place of evenly spaced lines
};

void ft_agraf(const AsciiPlot& request);

}  // namespace zarel
