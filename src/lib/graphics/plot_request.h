// What a plot command asks for: the expressions, and the keywords that may stand anywhere among them.
#pragma once

#include <optional>
#include <string>

#include "data/vector.h"
#include "graphics/geometry.h"
#include "shell/words.h"

namespace zarel {

struct PlotKeywords {
    std::optional<Limits> xLimit;
    std::optional<Limits> yLimit;
    std::optional<double> xCompress;
    std::optional<Limits> xIndices;
    std::optional<double> xDelta;
    std::optional<double> yDelta;

    // Unless they are chosen, the vectors have a say in these two; "samep" chooses the plot type that it keeps.
    GridKind gridType = GridKind::Linear;
    bool gridChosen = false;
    PlotStyle plotType = PlotStyle::Lines;
    bool plotTypeChosen = false;

    std::optional<std::string> xLabel;
    std::optional<std::string> yLabel;
    std::optional<std::string> title;
    bool noInterp = false;
};

struct PlotCommand {
    WordChain words;  // the expressions, with any "vs"
    PlotKeywords keywords;
    std::string command;  // "plot" and the words as given, without the limits
};

// The request in the words of a command. With "samep" among them it starts from the keywords of the previous one.
PlotCommand readPlotCommand(WordChain words, const PlotKeywords& previous);

// Moves the keywords out of the request's words. A number or text that the request has already stands.
void takePlotKeywords(PlotCommand& request);

}  // namespace zarel
