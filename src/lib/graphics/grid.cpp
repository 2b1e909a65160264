#include "graphics/grid.h"

#include <array>
#include <cmath>

#include "graphics/display.h"
#include "util/format.h"
#include "util/streams.h"

namespace zarel {

namespace {

// The steps of an automatic linear axis, in units of its unitScale: the first whose range lies below the axis's range,
// then finer ones while the divisions stay wide.
struct StepChoice {
    double rangeAbove;
    double step;
};
constexpr std::array<StepChoice, 9> stepTable{{
    {100, 10},
    {50, 5},
    {20, 2},
    {6, 1},
    {3, 0.5},
    {1, 0.2},
    {0.5, 0.1},
    {0, 0.05},
    {0, 0.01},
}};

constexpr int widestSpacing = 50;  // device units per division beyond which a finer step is tried
constexpr int mostDivisions = 100;
constexpr int mostExtraDigits = 3;

constexpr std::string_view unitPrefixes = "afpnum kMGT";

// The device units available along an axis, and the length of the viewport along it.
int spanOf(const Graph& graph, Axis axis) {
    const int span = axis == Axis::X ? graph.pageWidth - 2 * graph.viewLeft : graph.pageHeight - 2 * graph.viewBottom;
    return std::max(span, 1);
}

std::string unitsName(VectorType type) {
    const std::string units = vtype_units(type);
    return units.empty() ? "Units" : units;
}

int floorLog10(double value) {
    return toInt(std::floor(std::log10(value)));
}

// The decimals beyond the usual ones that a label needs to show the step exactly: the step counted in units of the
// last decimal shown must be whole.
int extraDigitsFor(double stepInLabelUnits, int decimals) {
    for (int extra = 0; extra < mostExtraDigits; ++extra) {
        const double units = stepInLabelUnits * std::pow(10.0, decimals + extra);
        if (std::abs(units - std::round(units)) <= 1e-6 * std::max(1.0, std::abs(units))) return extra;
    }
    return mostExtraDigits;
}

// The grid lines of a linear axis between `low` and `high`, in units of its unitScale.
struct LinearSteps {
    double low = 0;
    double high = 0;
    double step = 0;
    int divisions = 0;
};

// Steps of the asked size, made coarser where they would give more than mostDivisions: a whole multiple of it, or a
// step of mostDivisions to the range where the asked one is too small for their number to be counted. The axis
// begins at `low`.
LinearSteps givenSteps(double low, double high, double step) {
    double divisions = std::ceil((high - low) / step - 1e-9);
    if (divisions > mostDivisions) {
        step = std::isfinite(divisions) ? step * std::ceil(divisions / mostDivisions) : (high - low) / mostDivisions;
        divisions = std::ceil((high - low) / step - 1e-9);
    }
    const int count = std::max(toInt(divisions), 1);
    return {.low = low, .high = low + count * step, .step = step, .divisions = count};
}

// A step of the table: the finest whose divisions are no wider than widestSpacing, then coarser ones while a label,
// `narrowest` device units, does not fit a division. The axis is widened to whole steps.
LinearSteps tableSteps(double low, double high, int span, int narrowest) {
    const double range = high - low;
    double step = 0;
    int spacing = 0;
    std::size_t i = 0;
    while (i + 1 < stepTable.size() && stepTable[i].rangeAbove >= range) ++i;
    const auto tryStep = [&](std::size_t index) {
        step = stepTable[index].step;
        const int divisions = std::max(toInt((range + step - 0.0001) / step), 1);
        spacing = span / divisions;
    };
    do {
        tryStep(i++);
    } while (i < stepTable.size() && spacing > widestSpacing);
    while (i > 0 && spacing < narrowest + 3) tryStep(--i);

    low = step * std::floor(low / step);
    high = step * std::ceil(high / step);
    return {
        .low = low, .high = high, .step = step, .divisions = std::max(toInt((high - low + step - 0.0001) / step), 1)};
}

// The text after the labels: an engineering prefix, or a power of ten beyond them, and the units.
std::string unitTextOf(int exponent, VectorType units) {
    const int prefix = (exponent + 18) / 3;
    const std::string scale = prefix >= 0 && prefix < std::ssize(unitPrefixes)
                                  ? std::string(prefix == 6 ? "" : unitPrefixes.substr(prefix, 1))
                                  : txt_format("x10^%d ", exponent);
    return (scale + unitsName(units)).substr(0, 15);
}

// Lays out a linear axis over the requested limits, in device units along `span`; gives the limits of its grid.
Limits gr_linaxis(Graph& graph, Axis axis) {
    GraphAxis& layout = graph[axis];
    const char letter = axis == Axis::X ? 'x' : 'y';
    double delta = layout.delta;
    if (delta < 0) {
        printErr("Warning: %cdelta is negative -- reversed\n", letter);
        delta = -delta;
    }
    const int span = spanOf(graph, axis);

    // Limits on tenths of a power of ten below their distance, and an engineering prefix for the labels.
    const int mag = floorLog10(std::abs(layout.data.span()));
    const double unitScale = std::pow(10.0, mag);
    const double low = std::floor(std::ceil(layout.data.low / unitScale * 1000) / 1000 * 10) / 10;
    const double high = std::ceil(std::floor(layout.data.high / unitScale * 1000 + 0.9) / 1000 * 10) / 10;
    const double largest = std::max(std::abs(low), std::abs(high)) * unitScale;
    const int big = largest > 0 ? floorLog10(largest) : mag;
    const int exponent = 3 * toInt(std::floor(big / 3.0));
    const int digits = std::max(exponent - mag, 0);

    // The step and the number of divisions.
    const int narrowest = axis == Axis::X ? (big + digits - exponent + 6) * graph.charWidth : 3 * graph.charHeight;
    const LinearSteps steps =
        delta > 0 ? givenSteps(low, high, delta / unitScale) : tableSteps(low, high, span, narrowest);
    const int pixelsPerDivision = std::max(span / steps.divisions, 1);
    graph.viewLength(axis) = steps.divisions * pixelsPerDivision;

    // The labels: their scale, and the digits that show each step.
    const double labelScale = std::pow(10.0, exponent);
    const int extra = extraDigitsFor(steps.step * unitScale / labelScale, digits + 1);
    if (axis == Axis::Y) graph.viewLeft = (big + digits + extra - exponent + 5) * graph.charWidth;
    layout.unitText = unitTextOf(exponent, layout.unitType);
    layout.layout = LinearLayout{
        .divisionCount = steps.divisions,
        .pixelsPerDivision = pixelsPerDivision,
        .axisLow = steps.low,
        .axisRange = steps.high - steps.low,
        .unitScale = unitScale,
        .labelScale = labelScale,
        .labelDigits = digits + extra,
    };
    return {steps.low * unitScale, steps.high * unitScale};
}

// Lays out a logarithmic axis on whole decades; gives the requested limits, which the axis shows as they are.
Limits gr_logaxis(Graph& graph, Axis axis) {
    GraphAxis& layout = graph[axis];
    const Limits limits = layout.data;
    const double logLow = logOf(limits.low) == -HUGE_VAL ? -std::log10(HUGE_VAL) : std::log10(limits.low);
    const double logHigh = logOf(limits.high) == -HUGE_VAL ? -std::log10(HUGE_VAL) : std::log10(limits.high);
    int lowDecade = toInt(std::floor(logLow));
    const int highDecade = toInt(std::ceil(logHigh));

    const int decades = std::max(highDecade - lowDecade, 1);
    double perDecade = std::max(spanOf(graph, axis) / decades, 1);
    int decadesPerLabel = 1;
    int subdivisions = 1;
    if (perDecade < 20) {
        decadesPerLabel = toInt(std::ceil(20 / perDecade));
    } else if (perDecade > 50) {
        for (const int k : {20, 10, 5, 4, 2}) {
            if (-std::log10((k - 1.0) / k) > 5 / perDecade) {
                subdivisions = k;
                break;
            }
        }
    }
    lowDecade = decadesPerLabel * toInt(std::floor(lowDecade / double(decadesPerLabel)));

    // So many units a decade that the limits fill the viewport.
    int& length = graph.viewLength(axis);
    const double logRange = logHigh - logLow;
    perDecade = std::max(std::trunc(length / (logRange > 0 ? logRange : std::log10(HUGE_VAL))), 1.0);
    const double lowCut = std::trunc((logLow - lowDecade) * perDecade);
    const double highCut = std::trunc((highDecade - logHigh) * perDecade);
    length = std::max(toInt(perDecade * (highDecade - lowDecade) - lowCut - highCut), 1);

    layout.unitText = unitsName(layout.unitType);
    layout.layout = LogLayout{
        .lowDecade = lowDecade,
        .highDecade = highDecade,
        .pixelsPerDecade = perDecade,
        .subdivisions = subdivisions,
        .decadesPerLabel = decadesPerLabel,
    };
    return limits;
}

// A grid line at `pos` device units along the axis, across the viewport.
void drawGridLine(const Graph& graph, Axis axis, int pos) {
    if (graph.gridType == noGrid) return;
    if (axis == Axis::X) {
        const int x = graph.viewLeft + pos;
        disp_drawVSpan(x, graph.viewBottom, graph.viewBottom + graph.viewHeight);
    } else {
        const int y = graph.viewBottom + pos;
        disp_drawHSpan(graph.viewLeft, y, graph.viewLeft + graph.viewWidth);
    }
}

// The label of the line at `pos`: centred below an x line, left of a y line. A log axis keeps one column free.
void drawAxisLabel(const Graph& graph, Axis axis, int pos, std::string_view text, int gap) {
    const int length = static_cast<int>(text.size());
    if (axis == Axis::X) {
        disp_drawText(text, {graph.viewLeft + pos - length / 2 * graph.charWidth, toInt(2.5 * graph.charHeight)});
    } else {
        disp_drawText(
            text, {graph.viewLeft - (length + gap) * graph.charWidth, graph.viewBottom + pos - graph.charHeight / 2});
    }
}

void drawUnitText(const Graph& graph, Axis axis) {
    const std::string& text = graph[axis].unitText;
    if (axis == Axis::X) {
        disp_drawText(text, {toInt(0.6 * graph.pageWidth), graph.charHeight});
    } else {
        disp_drawText(text, {graph.charWidth, graph.pageHeight - 2 * graph.charHeight});
    }
}

void gr_linaxisdraw(const Graph& graph, Axis axis, const LinearLayout& layout) {
    for (int k = 0; k <= layout.divisionCount; ++k) {
        const double value = layout.axisLow + k * layout.axisRange / layout.divisionCount;
        const int pos = k * layout.pixelsPerDivision;
        const bool isZero = std::trunc(value * 100) == 0;
        disp_useLineStyle(isZero ? solidStyle : gridStyle);
        disp_useColour(gridColour);
        drawGridLine(graph, axis, pos);

        const std::string label =
            txt_format("%.*f", layout.labelDigits + 1, value * layout.unitScale / layout.labelScale);
        disp_useLineStyle(solidStyle);
        disp_useColour(textColour);
        drawAxisLabel(graph, axis, pos, label, 0);
    }
    drawUnitText(graph, axis);
    disp_flushOutput();
}

std::string decadeLabel(int decade) {
    constexpr std::array<const char*, 5> near{"0.01", "0.1", "1", "10", "100"};
    return decade >= -2 && decade <= 2 ? near[decade + 2] : txt_format("10^%d", decade);
}

void gr_logaxisdraw(const Graph& graph, Axis axis, const LogLayout& layout) {
    const Limits grid = graph[axis].grid;
    const double perDecade = layout.pixelsPerDecade;
    double lowCut = 0;
    double highCut = 0;
    if (std::pow(10.0, layout.lowDecade) < grid.low)
        lowCut = std::trunc((std::log10(grid.low) - layout.lowDecade) * perDecade);
    if (std::pow(10.0, layout.highDecade) > grid.high) {
        highCut = std::trunc((layout.highDecade - std::log10(grid.high)) * perDecade);
    }
    const double end = (layout.highDecade - layout.lowDecade) * perDecade - highCut;
    const auto place = [&](double pos) { return toInt(pos - lowCut); };

    disp_useColour(gridColour);
    disp_useLineStyle(decadeStyle);
    double pos = 0;
    for (int decade = layout.lowDecade; decade <= layout.highDecade; decade += layout.decadesPerLabel) {
        if (lowCut <= pos && pos <= end) {
            drawGridLine(graph, axis, place(pos));
            disp_useColour(textColour);
            drawAxisLabel(graph, axis, place(pos), decadeLabel(decade), 1);
            disp_useColour(gridColour);
        }
        if (decade >= layout.highDecade) break;
        if (layout.subdivisions > 1) {
            disp_useLineStyle(gridStyle);
            const double factor = 10.0 / layout.subdivisions;
            for (int i = toInt(std::ceil(layout.subdivisions / 10.0)) + 1; i < layout.subdivisions; ++i) {
                const double p = std::trunc(pos + std::log10(i * factor) * perDecade);
                if (lowCut < p && p < end) drawGridLine(graph, axis, place(p));
            }
            disp_useLineStyle(decadeStyle);
        }
        pos += perDecade * layout.decadesPerLabel;
    }
    disp_useLineStyle(solidStyle);
    disp_useColour(textColour);
    drawUnitText(graph, axis);
    disp_flushOutput();
}

void drawAxis(const Graph& graph, Axis axis) {
    std::visit(
        [&](const auto& layout) {
            using Layout = std::decay_t<decltype(layout)>;
            if constexpr (std::is_same_v<Layout, LinearLayout>) gr_linaxisdraw(graph, axis, layout);
            if constexpr (std::is_same_v<Layout, LogLayout>) gr_logaxisdraw(graph, axis, layout);
        },
        graph[axis].layout);
}

}  // namespace

void gr_fixgrid(Graph& graph) {
    const Limits x = graph.xAxis.data;
    const Limits y = graph.yAxis.data;
    if (x.low > x.high || y.low > y.high) {
        return printErr("gr_fixgrid: Internal Error - bad limits: %g, %g, %g, %g\r\n", x.low, x.high, y.low, y.high);
    }
    if (graph.gridType == GridKind::Polar) return gr_polarsetup(graph);
    if (isSmith(graph.gridType)) return gr_smithsetup(graph);
    for (const Axis axis : {Axis::Y, Axis::X}) {
        graph[axis].grid = isLogarithmic(graph.gridType, axis) ? gr_logaxis(graph, axis) : gr_linaxis(graph, axis);
    }
}

void gr_gridpaint(const Graph& graph) {
    disp_useColour(textColour);
    if (!graph.xAxis.label.empty()) disp_drawText(graph.xAxis.label, {toInt(0.35 * graph.pageWidth), graph.charHeight});
    if (!graph.yAxis.label.empty()) {
        const int y = isCircular(graph.gridType) ? graph.pageHeight * 3 / 4 : graph.pageHeight / 2;
        disp_drawText(graph.yAxis.label, {graph.charWidth, y});
    }
    if (graph.gridType == GridKind::Polar) return gr_polarpaint(graph);
    if (isSmith(graph.gridType)) return drawsmithgrid(graph);
    drawAxis(graph, Axis::X);
    drawAxis(graph, Axis::Y);
}

}  // namespace zarel
