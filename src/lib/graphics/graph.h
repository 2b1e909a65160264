// Graphs: all that is needed to draw one plot on one device and to draw it again, and the table that finds them by id.
//
// A graph that has been opened on the screen stays in the table until the plot window drops it. Whoever is drawing one
// holds a GraphRef, so it may be dropped at any time.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "data/vector.h"
#include "graphics/geometry.h"

namespace zarel {

// As the grid of a graph: linear axes with their labels, but no lines.
inline constexpr GridKind noGrid = GridKind::Unset;

constexpr bool isCircular(GridKind grid) {
    return grid == GridKind::Polar || grid == GridKind::Smith || grid == GridKind::SmithGrid;
}

constexpr bool isSmith(GridKind grid) {
    return isCircular(grid) && grid != GridKind::Polar;
}

constexpr bool isLogarithmic(GridKind grid, Axis axis) {
    return grid == GridKind::LogLog || grid == (axis == Axis::X ? GridKind::XLog : GridKind::YLog);
}

// The colours and line styles with a fixed use. Curves take theirs from 2 upwards.
inline constexpr int textColour = 1;
inline constexpr int resistanceColour = 18;
inline constexpr int reactanceColour = 19;
inline constexpr int gridColour = 21;
inline constexpr int solidStyle = 0;
inline constexpr int gridStyle = 1;
inline constexpr int decadeStyle = 2;

// A vector with the values that it is drawn against. Of a complex vector or scale the real parts count.
struct Curve {
    VectorRef vector;
    VectorRef scale;       // null when the imaginary parts are drawn against the real parts
    bool isSweep = false;  // the scale is that of its plot, so where it turns back a new sweep begins

    std::size_t length() const { return scale ? std::min(vector->length(), scale->length()) : vector->length(); }

    // Without a scale, a real value is drawn against itself.
    Point at(std::size_t i) const {
        const Complex value = vector->data.at(i);
        if (scale) return {scale->data.realAt(i), value.real()};
        return {value.real(), vector->isReal() ? value.real() : value.imag()};
    }
};

// A curve as a graph draws it. Its vectors are the graph's own copies, except while an incremental plot runs.
struct GraphVector : Curve {
    int colour = textColour;
    int lineStyle = solidStyle;
    char pointChar = 0;  // marks its points, in place of a line; 0: none
};

struct GraphText {
    std::string text;
    Pixel place;
    int colour;
};

struct LinearLayout {
    int divisionCount;
    int pixelsPerDivision;
    double axisLow;  // this and the range are in units of unitScale
    double axisRange;
    double unitScale;   // a power of ten
    double labelScale;  // what a label's 1 stands for
    int labelDigits;    // a label has one decimal more than this
};

struct LogLayout {
    int lowDecade;
    int highDecade;
    double pixelsPerDecade;  // whole, but too large for an int in a deep zoom
    int subdivisions;
    int decadesPerLabel;
};

// The rings of a polar chart: magnitudes ringLow to ringHigh times 10^ringPower.
struct PolarLayout {
    int ringLow;
    int ringHigh;
    int ringPower;
};

struct GraphAxis {
    Limits data;       // as requested
    double delta = 0;  // the requested grid spacing; 0: automatic
    VectorType unitType = VectorType::None;
    std::string label;

    Limits grid;  // as laid out: the values at the edges of the viewport
    std::string unitText;
    std::variant<LinearLayout, LogLayout, PolarLayout> layout;  // the x axis of a polar chart holds its rings
};

struct Graph {
    int id = 0;
    std::string title;
    std::string command;  // the one that made it, without its limits
    GridKind gridType = GridKind::Linear;
    PlotStyle plotType = PlotStyle::Lines;
    bool noScale = false;  // its curves have no scales
    GraphAxis xAxis;
    GraphAxis yAxis;

    // In device units, from the device's openGraph.
    int pageWidth = 0;
    int pageHeight = 0;
    int charWidth = 0;
    int charHeight = 0;

    // The viewport, in which the curves lie. A circular grid is the largest circle in it.
    int viewLeft = 0;
    int viewBottom = 0;
    int viewWidth = 0;
    int viewHeight = 0;

    int polyDegree = 1;
    std::string pointChars;
    int ticInterval = 0;            // a tic mark on every n-th point; 0: none
    std::vector<double> ticValues;  // the indices of the points with tic marks, in place of the interval

    std::vector<GraphVector> vectors;  // in the order of the legend; poles and zeros are not among them
    std::vector<GraphVector> marks;    // the poles and zeros, drawn as points without a legend
    std::vector<GraphText> texts;      // the tic marks

    GraphAxis& operator[](Axis axis) { return axis == Axis::X ? xAxis : yAxis; }
    const GraphAxis& operator[](Axis axis) const { return axis == Axis::X ? xAxis : yAxis; }
    int viewStart(Axis axis) const { return axis == Axis::X ? viewLeft : viewBottom; }
    int viewLength(Axis axis) const { return axis == Axis::X ? viewWidth : viewHeight; }
    int& viewLength(Axis axis) { return axis == Axis::X ? viewWidth : viewHeight; }

    int textWidth(std::string_view text) const { return static_cast<int>(text.size()) * charWidth; }

    Circle chart() const {
        const double radius = std::trunc(viewWidth / 2.0);  // a whole number of pixels
        return {{viewLeft + radius, viewBottom + radius}, radius};
    }
};

using GraphRef = std::shared_ptr<Graph>;

// Enters the graph in the table under a new id. Ids count from 1 and are never used again.
GraphRef gr_allocgraph(Graph graph = {});

// Null when the table has no such graph.
GraphRef gr_graphbyid(int id);

// Takes the graph out of the table; an unknown id is an internal error. The graph of a running incremental plot stays
// until the end of the run: that plot is ended instead, and the result is false.
bool gr_dropgraph(int id);

void disp_keepText(Graph& graph, std::string_view text, Pixel place, int colour);

}  // namespace zarel
