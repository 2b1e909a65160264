// Reading values off a curve for the cursors. Between its points a curve counts as straight, on any kind of axis.
#pragma once

#include <optional>

#include "graphics/graph.h"

namespace zarel {

// The curve's value at x; beyond its data, that of the nearer end. The curve must have a point.
//
// A scale may run back and forth. Only the passes in the direction in which it starts count: the one whose value is
// nearest to `near`, or else the first. A curve without a scale is followed for as long as it comes closer to x.
double plotwin_valueAtX(const Curve& curve, double x, std::optional<double> near = {});

// Where the curve enters a grid whose left edge is at that x.
Point plotwin_traceValue(const Curve& curve, double leftEdge);

// A value as it is shown: 4.7e-3 is 4.7 with 'm'. The letter is a blank when the value stands as it is.
struct Engineering {
    double value;
    char letter;
};

Engineering plotwin_engSuffix(double value);

}  // namespace zarel
