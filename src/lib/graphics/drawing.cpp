/*
 * Draws a graph through the current device and can do so again from what the graph stores. gr_init
 * opens it and lays out the viewport, gr_addvector gives each curve its looks, and plotcurve then
 * chooses between straight, smoothed and resampled drawing. All three end in gr_plotseg, which
 * converts data points to device units, clips them and draws lines, characters or comb teeth. The
 * index passed along with each segment decides whether the pen is down and whether a tic is due.
 * gr_repaint replays the stored curves and marks in the same way.
 */
#include "graphics/drawing.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "data/expressions/interpolation.h"
#include "graphics/display.h"
#include "graphics/grid.h"
#include "graphics/screen/plot_window.h"
#include "shell/input.h"
#include "shell/variables.h"
#include "util/format.h"
#include "util/interrupt.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {

namespace {

// Also replaces an empty `pointchars`, since gr_addvector divides by the length of the string.
constexpr std::string_view defaultPointChars = "oxabcdefhgijklmnpqrstuvwyz";
// Used when `ticmarks` is set but gives no number; when it is not set at all, there are no
// interval tics.
constexpr int defaultTicInterval = 10;
constexpr int mostTics = 100;
constexpr int largestGridSize = 10000;
// The number of points put between two data points, so the default draws each interval as 11 short
// segments.
constexpr int defaultPolySteps = 10;

// The n-th value of a counter that starts at `first` and, once it counts, runs up to one below `count` and then
// starts again at `again`.
int countedStyle(int n, int first, int count, int again) {
    // The counter moves n + 1 times, so `first` itself is not given out unless it is 0, which
    // stays 0. With first 1, count 5 and again 2, n = 0, 1, 2, 3 give 2, 3, 4, 2.
    int counter = first;
    for (int i = 0; i <= n; ++i) {
        if (counter > 0 && ++counter == count) counter = again;
    }
    return counter;
}

bool isPointMark(VectorType type, std::string_view name) {
    return vtype_name(type) == name;
}

// The line style of a curve on the current device. Where colours tell the curves apart, all are solid.
int curveStyle(const GraphVector& curve) {
    // With at most two colours, the dash pattern has to tell the curves apart.
    return currentDevice->colourCount > 2 ? solidStyle : curve.lineStyle;
}

// Whether the grid can show the point at all.
bool isDrawable(const Graph& graph, Point p) {
    // Limits and logarithms need finite values, and a logarithmic axis has no place for zero or
    // below.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    if (isLogarithmic(graph.gridType, Axis::X) && !(p.x > 0)) return false;
    return !isLogarithmic(graph.gridType, Axis::Y) || p.y > 0;
}

// Device points are truncated to pixels, so the viewport's last column and row take the unit beyond them.
std::optional<Segment> clipped(const Graph& graph, Segment segment) {
    // With viewLeft 50 and viewWidth 100 the right limit is 150.999, so a point at 150.5 stays and
    // becomes pixel 150.
    constexpr double lastUnit = 0.999;
    if (isCircular(graph.gridType)) {
        Circle chart = graph.chart();
        // devicePoint adds half a unit to each coordinate, so the centre has to move by as much.
        chart.centre.x += 0.5;
        chart.centre.y += 0.5;
        return gr_clipcircle(segment, chart);
    }
    const Point lowerLeft{double(graph.viewLeft), double(graph.viewBottom)};
    const Point upperRight{graph.viewLeft + graph.viewWidth + lastUnit, graph.viewBottom + graph.viewHeight + lastUnit};
    return gr_cliprect(segment, lowerLeft, upperRight);
}

// A tic list takes the place of the interval. An interval of 10 marks points 10, 20 and so on, but
// neither 0 nor the -1 that fitted and resampled segments carry.
bool hasTic(const Graph& graph, long index) {
    if (!graph.ticValues.empty()) return std::ranges::find(graph.ticValues, double(index)) != graph.ticValues.end();
    return graph.ticInterval > 0 && index > 0 && index % graph.ticInterval == 0;
}

// A character centred on a device point.
Pixel centredText(const Graph& graph, Pixel at) {
    return {at.x - graph.charWidth / 2, at.y - graph.charHeight / 2};
}

// The values of a curve and of its scale, up to the shorter length.
struct CurveData {
    std::vector<double> x;
    std::vector<double> y;
};

// Copies the points into two contiguous arrays, because the fits and the interpolation work on
// whole columns. Without a scale, the columns hold the coordinates in the complex plane.
CurveData dataOf(const Curve& curve) {
    CurveData data;
    const std::size_t length = curve.length();
    data.x.reserve(length);
    data.y.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const Point p = curve.at(i);
        data.x.push_back(p.x);
        data.y.push_back(p.y);
    }
    return data;
}

// Straight segments. A sweep that turns back starts a new line.
void drawStraight(Graph& graph, const GraphVector& curve, const CurveData& data) {
    const std::size_t length = data.x.size();
    // Set by the first step that changes x and then kept. For a sweep over 0, 1, 2, 0, 1, 2 it is
    // 1, and the step from 2 back to 0 lifts the pen.
    int direction = 0;
    Point previous;
    for (std::size_t k = 0; k < length; ++k) {
        const Point p{data.x[k], data.y[k]};
        const bool turnsBack = (direction > 0 && previous.x > p.x) || (direction < 0 && previous.x < p.x);
        if (k == 0 || (turnsBack && curve.isSweep)) {
            gr_plotseg(graph, curve, p, p, 0);
        } else {
            gr_plotseg(graph, curve, p, previous, static_cast<long>(k));
            if (direction == 0) direction = previous.x > p.x ? -1 : previous.x < p.x ? 1 : 0;
        }
        previous = p;
    }
    // Index 0 draws no line, so a lone point is plotted again with index 1, as a segment of no
    // length.
    if (length == 1) gr_plotseg(graph, curve, previous, previous, 1);
}

// The polynomial of one window of points, drawn between two of them in steps.
void gr_polypiece(Graph& graph, const GraphVector& curve, double from, double to, const Polynomial& polynomial,
                  bool rotated, int steps) {
    // In a rotated fit the parameter is y and the polynomial gives x.
    const auto pointAt = [&](double t) {
        const double value = ft_polyvalue(t, polynomial);
        return rotated ? Point{value, t} : Point{t, value};
    };
    Point previous = pointAt(from);
    for (int i = 1; i <= steps + 1; ++i) {
        const Point p = pointAt(from + i * (to - from) / (steps + 1));
        // Index -1 puts the pen down without counting as a data point for interval tics.
        gr_plotseg(graph, curve, p, previous, -1);
        previous = p;
    }
}

// Fits a polynomial through the window of points, as y of x or else as x of y, lowering the degree until one fits.
// Gives whether the fit is rotated; none when no degree fits.
std::optional<bool> fitWindow(const CurveData& data, std::size_t last, int& degree, Polynomial& polynomial) {
    // The window always ends at `last`, so a lower degree drops points from its start: with last
    // 5, degree 3 uses points 2 to 5 and degree 2 uses 3 to 5. The caller must keep `last` at
    // least as large as the degree. The lowered degree goes back to the caller and holds for the
    // windows that follow.
    for (; degree >= 1; --degree) {
        const std::size_t first = last - degree;
        const std::span<const double> x(data.x.data() + first, degree + 1);
        const std::span<const double> y(data.y.data() + first, degree + 1);
        if (ft_polyfit(x, y, polynomial)) return false;
        // Points with the same x but different y have no y as a function of x, but may have x as a
        // function of y.
        if (ft_polyfit(y, x, polynomial)) return true;
    }
    return std::nullopt;
}

// The first fit draws the opening intervals, and each later window only its newest one. With
// degree 2, points 0 to 2 give two pieces, then points 1 to 3 give the piece from 2 to 3. The
// caller must pass at least degree + 1 points.
void drawSmoothed(Graph& graph, const GraphVector& curve, const CurveData& data, int degree) {
    const int steps = cp_getvar<int>("polysteps").value_or(defaultPolySteps);
    const auto piece = [&](std::size_t k, const Polynomial& polynomial, bool rotated) {
        const std::vector<double>& t = rotated ? data.y : data.x;
        gr_polypiece(graph, curve, t[k - 1], t[k], polynomial, rotated, steps);
    };

    Polynomial polynomial;
    std::optional<bool> rotated = fitWindow(data, degree, degree, polynomial);
    if (!rotated) return printErr("plotcurve: Internal Error: ack...\n");
    for (int k = 1; k <= degree; ++k) piece(k, polynomial, *rotated);
    // fitWindow may have lowered the degree, and both loops use the new value, so no interval is
    // skipped or drawn twice.
    for (std::size_t last = degree + 1; last < data.x.size(); ++last) {
        rotated = fitWindow(data, last, degree, polynomial);
        if (!rotated) return printErr("plotcurve: Internal Error: ack...\n");
        piece(last, polynomial, *rotated);
    }
}

// The first two values set the direction, and equal neighbours do not break it.
bool isMonotonic(const std::vector<double>& x) {
    if (x.size() < 2) return true;
    const bool rising = x[1] >= x[0];
    for (std::size_t k = 1; k < x.size(); ++k) {
        if (rising ? x[k] < x[k - 1] : x[k] > x[k - 1]) return false;
    }
    return true;
}

// The curve on `size` points spread evenly over its scale's range, in the direction in which the scale runs.
void drawResampled(Graph& graph, const GraphVector& curve, const CurveData& data, int degree, int size) {
    // Needs at least one value; plotcurve has already returned for an empty curve.
    const auto [low, high] = std::ranges::minmax(data.x);
    const bool rising = data.x.size() < 2 || data.x[1] >= data.x[0];
    const double step = (high - low) / size;
    std::vector<double> abscissae(size);
    for (int k = 0; k < size; ++k) abscissae[k] = rising ? low + k * step : high - k * step;

    const std::optional<std::vector<double>> values = ft_interpolate(data.y, data.x, abscissae, degree);
    if (!values) return printErr("Error: can't put %s on gridsize %d\n", curve.vector->name, size);
    // The first pass below joins this point to itself, which marks it when the curve is drawn with
    // characters. `size` is at least 2 here, because plotcurve wants more points than the degree.
    Point previous{abscissae[0], (*values)[0]};
    for (int k = 0; k < size; ++k) {
        const Point p{abscissae[k], (*values)[k]};
        gr_plotseg(graph, curve, p, previous, -1);
        previous = p;
    }
}

}  // namespace

std::vector<double> gr_ticlist(std::string_view text) {
    std::vector<double> values;
    std::string_view rest = text;
    while (!rest.empty() && values.size() < mostTics) {
        while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
        std::size_t length = 0;
        while (length < rest.size() && (isLetter(rest[length]) || isDigit(rest[length]))) ++length;
        // strtod needs a terminated string, which a view into the text does not give.
        const std::string word(rest.substr(0, length));
        rest.remove_prefix(length);
        // Drops the character that ended the word, whatever it is. Left in place, a comma would
        // end every later word at once and the text would never get shorter.
        if (!rest.empty()) rest.remove_prefix(1);
        values.push_back(std::strtod(word.c_str(), nullptr));
    }
    return values;
}

void gr_fitviewport(Graph& graph) {
    // The right margin is 0.4 of the left one: a page 1000 wide with viewLeft 80 leaves 888. The
    // lower bound of 1 keeps the scaling from dividing by zero.
    graph.viewWidth = std::max(toInt(graph.pageWidth - 1.4 * graph.viewLeft), 1);
    graph.viewHeight = std::max(graph.pageHeight - 2 * graph.viewBottom, 1);
    gr_fixgrid(graph);
}

bool gr_init(Graph& graph) {
    graph.pointChars = cp_getvar<std::string>("pointchars").value_or(std::string(defaultPointChars));
    if (graph.pointChars.empty()) graph.pointChars = defaultPointChars;
    graph.ticInterval = findVariable("ticmarks") ? cp_getvar<int>("ticmarks").value_or(defaultTicInterval) : 0;
    if (const std::optional<ShellList> list = cp_getvar<ShellList>("ticlist")) {
        graph.ticValues = gr_ticlist(wlist_join(cp_varwl(*list)));
    }

    if (!disp_openGraph(graph)) {
        printErr("Can't open viewport for graphics.\n");
        gr_dropgraph(graph.id);
        return false;
    }
    // The device sets the character sizes in openGraph, so the margins can only be worked out from
    // here on.
    graph.charWidth = std::max(graph.charWidth, 1);
    graph.charHeight = std::max(graph.charHeight, 1);
    graph.viewLeft = 8 * graph.charWidth;
    graph.viewBottom = 4 * graph.charHeight;
    gr_fitviewport(graph);
    gr_gridpaint(graph);
    return true;
}

// Two entries share a row, the even one starting at half the viewport width and the odd one at its
// left edge. With a page 1000 high and characters of 20, entries 0 and 1 lie at 960 and entry 2 at
// 940. The row at 980 stays free for the message of gr_waitkey.
Pixel legendPlace(const Graph& graph, int n) {
    const int x = n % 2 == 0 ? graph.viewWidth / 2 : graph.viewLeft;
    return {x, graph.pageHeight - graph.charHeight - (n + 2) / 2 * graph.charHeight};
}

namespace {

void gr_legend(const Graph& graph, int n, const GraphVector& curve) {
    const Pixel at = legendPlace(graph, n);
    const int sample = graph.viewWidth / 20;
    disp_useColour(curve.colour);
    if (curve.pointChar) {
        // The text has four characters and starts three before the end of the sample, so it ends
        // where the name begins.
        disp_drawText(txt_format("%c : ", curve.pointChar), {at.x + sample - 3 * graph.charWidth, at.y});
    } else {
        disp_useLineStyle(curveStyle(curve));
        const int y = at.y + graph.charHeight / 2 + 1;
        disp_drawSegment({at.x, y}, {at.x + sample, y});
    }
    // The name is written in the text colour, whatever the curve's own colour.
    disp_useColour(textColour);
    disp_useLineStyle(solidStyle);
    disp_drawText(curve.vector->name, {at.x + sample + graph.charWidth, at.y});
}

}  // namespace

// Returns a copy of the stored entry; a later change to the copy does not reach what gr_repaint
// draws.
GraphVector gr_addvector(Graph& graph, const Curve& curve) {
    GraphVector entry{curve};
    const VectorType type = curve.vector->type;
    if (isPointMark(type, "pole") || isPointMark(type, "zero")) {
        entry.pointChar = isPointMark(type, "pole") ? 'x' : 'o';
        entry.colour = textColour;
        // Marks have a list of their own, so they use up no colour, style or legend place of the
        // curves.
        graph.marks.push_back(entry);
        return entry;
    }

    const int n = static_cast<int>(graph.vectors.size());
    const GraphicsDevice& device = *currentDevice;
    if (graph.plotType == PlotStyle::Points) {
        entry.pointChar = graph.pointChars[n % graph.pointChars.size()];
    } else {
        // A device with a single line style starts the counter at 0, where it stays.
        entry.lineStyle = countedStyle(n, device.lineStyleCount == 1 ? 0 : 1, device.lineStyleCount, 2);
    }
    const bool smith = isSmith(graph.gridType);
    // With 8 colours the curves take 2 to 7 and then 2 again; on a Smith chart they take 4 to 7
    // and then 4 again.
    entry.colour = countedStyle(n, device.colourCount > 2 && smith ? 3 : 1, device.colourCount,
                                smith && device.colourCount > 3 ? 4 : 2);
    graph.vectors.push_back(entry);
    gr_legend(graph, n, entry);
    return entry;
}

void gr_plotseg(Graph& graph, const GraphVector& curve, Point to, Point from, long index) {
    if (!isDrawable(graph, to)) return;
    // After a point that cannot be shown, the line starts afresh at `to` instead of bridging the
    // gap.
    if (!isDrawable(graph, from)) {
        from = to;
        index = 0;
    }
    const Point end = devicePoint(graph, to);
    const Point start = devicePoint(graph, from);
    // A segment of no length serves as a test of whether the point itself lies inside.
    const bool endVisible = clipped(graph, {end, end}).has_value();
    disp_useColour(curve.colour);

    if (curve.pointChar) {
        if (endVisible) disp_drawText(std::string(1, curve.pointChar), centredText(graph, toPixel(end)));
        return;
    }
    disp_useLineStyle(curveStyle(curve));
    if (graph.plotType == PlotStyle::Comb) {
        // Only the height of the foot is used, and the tooth keeps the x of its point, so it
        // stands upright.
        const Point foot = devicePoint(graph, {to.x, graph.yAxis.grid.low});
        if (const std::optional<Segment> tooth = clipped(graph, {end, {end.x, foot.y}})) {
            disp_drawSegment(toPixel(tooth->from), toPixel(tooth->to));
        }
        return;
    }
    // The segment is clipped as a whole, so a line between two outside points still shows where it
    // crosses the grid.
    if (index != 0) {
        if (const std::optional<Segment> visible = clipped(graph, {start, end})) {
            disp_drawSegment(toPixel(visible->from), toPixel(visible->to));
        }
    }
    if (endVisible && hasTic(graph, index)) {
        const Pixel place = centredText(graph, toPixel(end));
        disp_drawText("x", place);
        // Stores the tic with the graph's texts; gr_repaint empties that list before the curves
        // add their tics again.
        disp_keepText(graph, "x", place, curve.colour);
    }
}

void plotcurve(Graph& graph, const GraphVector& curve, bool redraw) {
    const std::size_t length = curve.length();
    if (length == 0) return;
    if (!redraw) {
        // Kept in the graph, so that a redraw does not follow a later change of the variable.
        // `gridsize`, by contrast, is read each time.
        graph.polyDegree = cp_getvar<int>("polydegree").value_or(1);
        if (graph.polyDegree < 1) return printErr("Error: polydegree is %d, can't plot...\n", graph.polyDegree);
    }
    // A degree of n needs n + 1 points: three points bring degree 5 down to 2. A single point
    // gives degree 1, which takes the straight path and needs no fit.
    const int degree = std::clamp<int>(graph.polyDegree, 1, std::max<int>(static_cast<int>(length) - 1, 1));
    int gridSize = cp_getvar<int>("gridsize").value_or(0);
    if (gridSize < 0 || gridSize > largestGridSize) return printErr("Error: bad grid size %d\n", gridSize);

    const CurveData data = dataOf(curve);
    if (!curve.scale) {
        // The points in the complex plane, in their order.
        const auto point = [&](std::size_t k) { return Point{data.x[k], data.y[k]}; };
        // The loop marks only the end of each segment, so a curve of characters needs its first
        // point separately.
        if (curve.pointChar) gr_plotseg(graph, curve, point(0), point(0), 0);
        for (std::size_t k = 1; k < length; ++k) gr_plotseg(graph, curve, point(k), point(k - 1), static_cast<long>(k));
        if (length == 1) gr_plotseg(graph, curve, point(0), point(0), 1);
        return gr_flush();
    }

    if (gridSize > 0 && !isMonotonic(data.x)) {
        printErr("Warning: scale not monotonic, gridsize not relevant.\n");
        gridSize = 0;
    }
    // Too few grid points for the degree, as with 3 points and degree 3, send the curve back to
    // its own data points.
    if (gridSize < degree + 1) gridSize = 0;
    if (gridSize > 0) {
        drawResampled(graph, curve, data, degree, gridSize);
    } else if (degree == 1) {
        drawStraight(graph, curve, data);
    } else {
        drawSmoothed(graph, curve, data, degree);
    }
    gr_flush();
}

void gr_repaint(Graph& graph) {
    disp_clearGraph();
    gr_gridpaint(graph);
    graph.texts.clear();  // the curves mark their tics again
    for (std::size_t n = 0; n < graph.vectors.size(); ++n) {
        gr_legend(graph, static_cast<int>(n), graph.vectors[n]);
        plotcurve(graph, graph.vectors[n], true);
    }
    // Marks come last, so they lie on top of the curves, and get no legend entry.
    for (const GraphVector& mark : graph.marks) plotcurve(graph, mark, true);
}

void gr_rescale(Graph& graph) {
    // The layout comes first, because every curve is placed by the new limits and viewport.
    gr_fitviewport(graph);
    gr_repaint(graph);
}

void gr_flush() {
    disp_flushOutput();
}

void gr_waitkey(const Graph& graph, std::string_view message) {
    gr_flush();
    const std::optional<std::string> device = cp_getvar<std::string>("device");
    if (device && *device != "/dev/tty") {
        printErr("%s", message);
    } else {
        const int width = static_cast<int>(graph.xAxis.label.size()) + 3;
        disp_drawText(message, {graph.viewWidth - width * graph.charWidth, graph.pageHeight - graph.charHeight});
    }
    gr_flush();
    // A flush may be put off by the device, so the picture is forced out before the wait begins.
    currentDevice->showOutput();
    if (!isatty(STDIN_FILENO)) return;
    plotwin_awaitInput();
    // Takes the line that ended the wait, so that it is not read as a command. After an interrupt
    // there may be no line, and reading would block.
    if (!interruptWaiting()) readPlainLine(stdin);
}

}  // namespace zarel
