// The polar chart and the Smith chart. Both are the largest circle in a square viewport, over a data box made square so
// that both axes share one scale s, in device units per data unit. (ox, oy) is where the data origin lies relative to
// the chart's centre.
#include <cmath>
#include <numbers>
#include <vector>

#include "graphics/display.h"
#include "graphics/grid.h"
#include "util/format.h"
#include "util/streams.h"

namespace zarel {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double degreesPerRadian = 57.29577951308232;
constexpr double oneDegree = 0.017453292519943295;

// The chart's circle in pixels, device units per data unit, and the place of the data origin from the chart's centre
// in whole device units. That place may lie far beyond any pixel, so it is kept as a double.
struct ChartFrame {
    Circle chart;
    int R;
    int cx;
    int cy;
    double s;
    double ox;
    double oy;
};

ChartFrame frameOf(const Graph& graph) {
    const Circle chart = graph.chart();
    const Limits x = graph.xAxis.grid;
    const Limits y = graph.yAxis.grid;
    const double s = graph.viewWidth / x.span();
    return {chart, toInt(chart.radius),         toInt(chart.centre.x),      toInt(chart.centre.y),
            s,     std::trunc(-s * x.middle()), std::trunc(-s * y.middle())};
}

Pixel pixelAt(double x, double y) {
    return {toInt(x), toInt(y)};
}

// Makes the viewport square, and the data box square around the limits by widening its shorter side.
void squareUp(Graph& graph) {
    graph.viewWidth = graph.viewHeight = std::max(std::min(graph.viewWidth, graph.viewHeight), 2);
    if (graph.viewWidth % 2 != 0) graph.viewWidth = ++graph.viewHeight;
}

void squareBox(Graph& graph) {
    Limits& x = graph.xAxis.grid;
    Limits& y = graph.yAxis.grid;
    const double widen = (x.span() - y.span()) / 2;
    Limits& shorter = widen > 0 ? y : x;
    shorter.low -= std::abs(widen);
    shorter.high += std::abs(widen);
}

// A degree label outside the point (x, y) as seen from the centre, unless its line is too short to carry one.
// The label's box is its digits and the degree sign, a line and a half high, and keeps `labelGap` from the point.
void gr_circlelabel(const Graph& graph, int value, Pixel at, Pixel near, Pixel centre) {
    constexpr double shortestLabelledLine = 10;  // device units
    constexpr double labelLines = 1.5;
    constexpr int labelGap = 5;
    if (distance({double(near.x), double(near.y)}, {double(at.x), double(at.y)}) < shortestLabelledLine) return;
    const std::string text = txt_format("%d", value);
    const int length = static_cast<int>(text.size());
    const int w = (length + 1) * graph.charWidth;
    const int h = toInt(labelLines * graph.charHeight);
    const double a = std::atan2(at.y - centre.y, at.x - centre.x);
    const int e = toInt(std::abs(std::cos(a)) * w / 2 + std::abs(std::sin(a)) * h / 2 + labelGap);
    const Pixel place{toInt(at.x + e * std::cos(a)) - w / 2, toInt(at.y + e * std::sin(a)) - h / 2};
    disp_drawText(text, place);
    disp_drawText("o", {place.x + length * graph.charWidth, place.y + graph.charHeight / 2});
}

void gr_ringlabel(const Graph& graph, int n, double angle, Pixel at) {
    const std::string text = txt_format("%d", n);
    if (angle == pi) at.y -= graph.charHeight + 2;
    disp_drawText(text, {at.x - graph.textWidth(text) - 3, at.y});
}

// A radial line of the polar chart from the data origin towards `far`, with its degree label where it leaves the chart.
void drawRadial(const Graph& graph, const ChartFrame& f, Point far, int degrees) {
    const Point origin{f.cx + f.ox, f.cy + f.oy};
    const std::optional<Segment> visible = gr_clipcircle({origin, far}, f.chart);
    if (!visible) return;
    const Pixel near = toPixel(visible->from);
    const Pixel end = toPixel(visible->to);
    disp_drawSegment(near, end);
    gr_circlelabel(graph, degrees, end, near, {f.cx, f.cy});
}

}  // namespace

std::optional<double> gr_smitharc(const Circle& arc, double a1, double a2, const Circle& chart, ArcAnswer answer) {
    const double r = arc.radius;
    const double R = chart.radius;
    if (!(r > 0) || !(R > 0)) return std::nullopt;
    const auto normal = [](double angle) {
        angle = std::fmod(angle, 2 * pi);
        return angle < 0 ? angle + 2 * pi : angle;
    };
    const Pixel centre = toPixel(arc.centre);
    const int radius = toInt(r);

    a1 = normal(a1);
    double length = normal(a2 - a1);
    if (length == 0) length = 2 * pi;

    const double dist = distance(arc.centre, chart.centre);
    if (dist + r <= R + 0.5) {
        disp_drawArc(centre, radius, a1, a1 + length);
        return answer == ArcAnswer::LastStart ? a1 : normal(a1 + length);
    }
    if (dist - r >= R || r - dist >= R) return std::nullopt;

    // The arc's circle crosses the chart at phi +- alpha, phi pointing from its centre to the chart's.
    const double phi = std::atan2(chart.centre.y - arc.centre.y, chart.centre.x - arc.centre.x);
    const double c = std::clamp((dist * dist + r * r - R * R) / (2 * dist * r), -1.0, 1.0);
    const double alpha = std::acos(c);
    const double inside = normal(phi - alpha - a1);  // where the inside part begins, counted from a1

    // That part may begin before a1 and reach past it, or begin on the arc.
    struct Piece {
        double from;
        double to;
    };
    std::vector<Piece> pieces;
    const auto add = [&](double from, double to) {
        from = std::max(from, 0.0);
        to = std::min(to, length);
        if (r * (to - from) >= 1) pieces.push_back({from, to});
    };
    add(inside - 2 * pi, inside - 2 * pi + 2 * alpha);
    add(inside, inside + 2 * alpha);
    if (pieces.empty()) return std::nullopt;

    for (const Piece& piece : pieces) disp_drawArc(centre, radius, a1 + piece.from, a1 + piece.to);
    return answer == ArcAnswer::LastStart ? normal(a1 + pieces.back().from) : normal(a1 + pieces.front().to);
}

void gr_polarsetup(Graph& graph) {
    squareUp(graph);
    const Limits x = graph.xAxis.data;
    const Limits y = graph.yAxis.data;
    const double d = std::hypot(x.middle(), y.middle());
    const double half = std::max(x.span(), y.span()) / 2;
    const double maxrad = half + d;
    double minrad = d - half;
    if (maxrad == 0) return printErr("Error: 0 radius in polargrid\n");
    if (x.low < 0 && y.low < 0 && x.high > 0 && y.high > 0) minrad = 0;

    const int power = maxrad > 0 ? toInt(std::floor(std::log10(maxrad))) : toInt(std::floor(-std::log10(HUGE_VAL)));
    const double t = std::pow(10.0, power);
    int high = toInt(maxrad / t);
    if (high * t < maxrad) ++high;
    int low = toInt(minrad / t);
    if (low * t > minrad) --low;
    graph.xAxis.layout = PolarLayout{.ringLow = low, .ringHigh = high, .ringPower = power};

    graph.xAxis.grid = x;
    graph.yAxis.grid = y;
    squareBox(graph);
}

namespace {

// Rings of constant magnitude around the data origin, numbered where they cross the line to the chart's centre.
void drawRings(const Graph& graph, const ChartFrame& f, const PolarLayout& rings) {
    const double t = std::pow(10.0, rings.ringPower);
    // Limits near the largest number have a span that overflows, and then rings have no size in pixels.
    if (!std::isfinite(t * f.s) || t * f.s <= 0) return;
    const int count = rings.ringHigh - rings.ringLow;
    int step = 1;
    if (rings.ringLow * t == 0 && count > 5) step = count % 2 == 0 ? 2 : count % 3 == 0 ? 3 : 1;

    const double dist = std::trunc(std::hypot(f.ox, f.oy));
    const Point origin{f.cx + f.ox, f.cy + f.oy};
    const double towards = f.ox == 0 && f.oy == 0 ? pi : std::atan2(f.oy, f.ox);
    for (int n = rings.ringLow;; n += step) {
        const int r = toInt(n * t * f.s);
        if (r > f.R + dist) break;
        gr_smitharc({origin, double(r)}, 0, 0, f.chart, ArcAnswer::FirstEnd);
        if (n != 0 && r > 0 && r > dist - f.R) {
            gr_ringlabel(graph, n, towards,
                         pixelAt(f.cx - (r - dist) * std::cos(towards), f.cy - (r - dist) * std::sin(towards)));
        }
    }
}

// Radial lines: every 30 degrees when the origin lies in the box, else at steps that the chart's width allows.
void drawRadials(const Graph& graph, const ChartFrame& f) {
    const double dist = std::trunc(std::hypot(f.ox, f.oy));
    const Point origin{f.cx + f.ox, f.cy + f.oy};
    const Limits x = graph.xAxis.grid;
    const Limits y = graph.yAxis.grid;
    if (x.low <= 0 && 0 <= x.high && y.low <= 0 && 0 <= y.high) {
        constexpr int radialCount = 12;
        for (int k = 0; k < radialCount; ++k) {
            const double a = k * 2 * pi / radialCount;
            const Point far{std::trunc(origin.x + 2 * f.R * std::cos(a) + 0.5),
                            std::trunc(origin.y + 2 * f.R * std::sin(a) + 0.5)};
            drawRadial(graph, f, far, 360 / radialCount * k);
        }
        return;
    }
    const double width = 2 * std::asin(std::min(f.R / dist, 1.0)) * degreesPerRadian;
    const int angleStep = width / 30 > 3 ? 30 : width / 15 > 3 ? 15 : width / 5 > 3 ? 5 : 1;
    for (int degrees = 0; degrees < 360; degrees += angleStep) {
        const double a = degrees * oneDegree;
        const Point far{std::trunc(origin.x + 2 * dist * std::cos(a)), std::trunc(origin.y + 2 * dist * std::sin(a))};
        drawRadial(graph, f, far, degrees);
    }
}

}  // namespace

void gr_polarpaint(const Graph& graph) {
    const auto* rings = std::get_if<PolarLayout>(&graph.xAxis.layout);
    if (!rings) return;
    const ChartFrame f = frameOf(graph);
    disp_useLineStyle(solidStyle);
    disp_drawArc({f.cx, f.cy}, f.R, 0, 0);
    disp_useLineStyle(gridStyle);
    drawRings(graph, f, *rings);
    drawRadials(graph, f);
    disp_drawText(txt_format("e%d", rings->ringPower), {f.cx + f.R, f.cy - f.R});
    disp_flushOutput();
}

void gr_smithsetup(Graph& graph) {
    disp_useLineStyle(solidStyle);
    squareUp(graph);
    Limits& x = graph.xAxis.grid;
    Limits& y = graph.yAxis.grid;
    x = graph.xAxis.data;
    y = graph.yAxis.data;
    for (Limits* limits : {&x, &y}) {
        if (limits->low > 0) limits->low = -limits->low;
        if (limits->high < 0) limits->high = -limits->high;
        if (std::abs(limits->high) < std::abs(limits->low)) {
            limits->high = -limits->low;
        } else {
            limits->low = -limits->high;
        }
    }
    squareBox(graph);
    if (y.high > 1.1) {
        printTo(stdout, "\nwarning: exceeding range for smith chart");
        printTo(stdout, "\nplease normalize your data to -1 < r < +1\n");
    }
}

namespace {

struct SmithValue {
    double A;  // the normalised resistance or reactance
    double B;  // 2 atan A: the angle at which its reactance arc meets the rim
    double C;  // the radius of the reactance arcs of A
    double D;  // the radius of the resistance circle of A
};

// The constant-resistance circle of one value and its constant-reactance arcs, each drawn as far as the circle of the
// value paired with it, and their labels.
void gr_smitharcpair(const Graph& graph, const ChartFrame& f, const SmithValue& value, double prad, double pxrad,
                     int left, int right) {
    const double rad = value.D;
    const double xrad = value.C;
    const double X = f.cx + f.ox + f.s;  // the point of total reflection
    const double Y = f.cy + f.oy;
    const double a = std::atan2(pxrad, rad);
    const double b = std::atan2(prad, xrad);
    const Pixel centre{f.cx, f.cy};

    disp_useColour(resistanceColour);
    gr_smitharc({{X - rad, Y}, rad}, 2 * a, 2 * pi - 2 * a, f.chart, ArcAnswer::FirstEnd);
    gr_smitharc({{X + rad, Y}, rad}, 2 * a + pi, pi - 2 * a, f.chart, ArcAnswer::FirstEnd);

    const int up = toInt((pi - value.B) * degreesPerRadian + 0.5);
    const int down = toInt((pi + value.B) * degreesPerRadian + 0.5);
    disp_useColour(reactanceColour);
    const std::optional<double> upper =
        gr_smitharc({{X, Y + xrad}, xrad}, 2 * b + 3 * pi / 2, 3 * pi / 2 - 2 * b, f.chart, ArcAnswer::LastStart);
    if (upper && *upper > oneDegree && up > 1) {
        const Pixel at = pixelAt(xrad * std::cos(*upper) + X, (std::sin(*upper) + 1) * xrad + Y);
        if (at.y - f.cy > graph.charHeight) {
            disp_useColour(textColour);
            gr_circlelabel(graph, up, at, centre, centre);
            disp_useColour(reactanceColour);
        }
    }
    const std::optional<double> lower =
        gr_smitharc({{X, Y - xrad}, xrad}, 2 * b + pi / 2, pi / 2 - 2 * b, f.chart, ArcAnswer::FirstEnd);
    if (lower && *lower < 2 * pi - oneDegree) {
        const Pixel at = pixelAt(xrad * std::cos(*lower) + X, (std::sin(*lower) - 1) * xrad + Y);
        disp_useColour(textColour);
        gr_circlelabel(graph, down, at, centre, centre);
        disp_useColour(reactanceColour);
    }

    disp_useColour(textColour);
    const std::string text = txt_format("%g", value.A);
    const int x = toInt(f.cx + f.ox + std::trunc(f.s) - 2 * std::trunc(rad) - graph.textWidth(text) - 2);
    if (left < x && x < right) {
        const int y = -f.R < f.oy && f.oy < f.R ? toInt(f.cy + f.oy) - graph.charHeight - 1
                                                : graph.viewBottom - 3 * graph.charHeight - 2;
        disp_drawText(text, {x, y});
    }
}

// The pairs: from the outermost value inwards, two neighbouring arcs end on the circle of one value, so that the arcs
// thin out towards the rim.
void pairFromTop(std::vector<double>& paired, const std::vector<SmithValue>& values, bool isResistance) {
    const std::vector<double> old = paired;
    const int n = static_cast<int>(old.size());
    int i = n - 1;
    int j = n - 1;
    const auto aboveRightAngle = [&](int k) { return k > 0 && values[k - 1].B > pi / 2; };
    for (; i >= 0 && (!isResistance || aboveRightAngle(i)); i -= 2, --j) {
        paired[i] = old[j];
        if (i > 0) paired[i - 1] = old[j];
    }
    for (; i >= 0; --i, --j) paired[i] = old[j];
    paired.push_back(0);
}

// Where the values begin: a decade and a multiplier, in tenths, whose circles lie far enough apart, and the decade by
// which the labels are divided.
struct FirstValue {
    int decade = 0;
    int multiplier = 0;
    int labelDecade = 0;
};

constexpr int farthestDecade = 20;  // either way from 1
constexpr int multiplierInTenths = 10;
constexpr int lastMultiplier = 95;      // 9.5
constexpr int lastFineMultiplier = 19;  // 1.9: below 2 the values step by a tenth, above by a half

std::optional<FirstValue> firstValueOf(const ChartFrame& f, double maxrad) {
    for (int m = -farthestDecade; m < farthestDecade; ++m) {
        const int p = toInt(std::pow(10.0, m) * f.R / maxrad);
        const int multiplier = p > 10 ? 1 : p > 5 ? 2 : p > 2 ? 5 : 0;
        if (multiplier == 0) continue;
        return FirstValue{
            .decade = m - 2, .multiplier = multiplier * multiplierInTenths, .labelDecade = p > 20 ? m : m + 1};
    }
    return std::nullopt;
}

// The values 1.0, 1.1, ... 1.9, 2.0, 2.5, ... 9.5 times powers of ten whose circles leave room for their labels.
std::vector<SmithValue> chartValues(const Graph& graph, const ChartFrame& f, FirstValue first) {
    constexpr std::size_t mostValues = 49;
    constexpr std::size_t fewestValues = 6;  // before the rim may end the values
    int m = first.decade;
    int multiplier = first.multiplier;
    std::vector<SmithValue> values;
    while (m < farthestDecade) {
        const int p = toInt(std::pow(10.0, m) * multiplier * f.s / 2);
        const int fifth = p / 5;
        if (fifth > f.R + std::abs(f.ox)) break;
        SmithValue value;
        value.A = std::pow(10.0, m - first.labelDecade) * multiplier;
        value.B = 2 * std::atan(value.A);
        value.C = (std::cos(value.B) + 1) * f.s / std::sin(value.B);
        value.D = f.s * 0.5 * ((1 - value.A) / (1 + value.A) + 1);
        const int len = graph.textWidth(txt_format("%g", value.A));
        if (values.size() >= fewestValues && toInt(f.R - f.ox - f.s + 2 * value.D) < len + 2) break;

        if (multiplier == lastMultiplier) {
            multiplier = multiplierInTenths;
            ++m;
        } else {
            multiplier += multiplier <= lastFineMultiplier ? 1 : 5;
        }
        if (toInt(f.s - 2 * value.D + f.R + f.ox + std::abs(f.oy)) < len + 4) continue;
        if (!values.empty() && 2 * (values.back().D - value.D) < len + 4) continue;
        values.push_back(value);
        if (values.size() == mostValues) {
            printTo(stdout, "drawsmithgrid: grid too complex\n");
            break;
        }
    }
    return values;
}

// The rim, and the real axis with its angles where it crosses the chart.
void drawRim(const Graph& graph, const ChartFrame& f, int halfWidth) {
    disp_useLineStyle(solidStyle);
    disp_useColour(textColour);
    disp_drawArc({f.cx, f.cy}, f.R, 0, 0);
    if (-f.R < f.oy && f.oy < f.R) {
        const int y = toInt(f.cy + f.oy);
        disp_drawSegment({f.cx - halfWidth, y}, {f.cx + halfWidth, y});
        disp_drawText("0", {f.cx + halfWidth + graph.charWidth, y - graph.charHeight / 2});
        disp_drawText("o", {f.cx + halfWidth + 2 * graph.charWidth, y});
        disp_drawText("180", {f.cx - halfWidth - 5 * graph.charWidth, y - graph.charHeight / 2});
        disp_drawText("o", {f.cx - halfWidth - 2 * graph.charWidth, y});
    }
    disp_drawText("e0", {f.cx + f.R, f.cy - f.R});
}

}  // namespace

void drawsmithgrid(const Graph& graph) {
    const ChartFrame f = frameOf(graph);
    const Limits x = graph.xAxis.grid;
    const double maxrad = x.span() / 2 + std::hypot(x.middle(), graph.yAxis.grid.middle());
    const std::optional<FirstValue> first = firstValueOf(f, maxrad);
    if (!first) return printErr("smithgrid: Internal Error: screwed up\n");
    disp_useLineStyle(solidStyle);

    const std::vector<SmithValue> values = chartValues(graph, f, *first);
    std::vector<double> pairedC;
    std::vector<double> pairedD;
    for (const SmithValue& value : values) {
        pairedC.push_back(value.C);
        pairedD.push_back(value.D);
    }
    pairFromTop(pairedC, values, false);
    pairFromTop(pairedD, values, true);

    // The half width of the real axis inside the chart.
    const int hw = -f.R < f.oy && f.oy < f.R ? std::abs(toInt(f.R * std::cos(std::asin(f.oy / f.R)))) : f.R;
    for (std::size_t k = values.size(); k >= 1; --k) {
        gr_smitharcpair(graph, f, values[k - 1], pairedD[k], pairedC[k], f.cx - hw, f.cx + hw);
    }
    drawRim(graph, f, hw);
    disp_flushOutput();
}

}  // namespace zarel
