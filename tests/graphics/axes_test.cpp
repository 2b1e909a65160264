// Linear and logarithmic axes: where their lines go and what their labels say.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "graphics/drawing.h"
#include "graphics/grid.h"
#include "recorder.h"

namespace zarel::test {
namespace {

// Sizes are in device units, including those of a character, from which laidOut takes its margins.
struct Page {
    int width;
    int height;
    int charWidth;
    int charHeight;
};

constexpr Page screen{633, 454, 7, 8};
constexpr Page postscript{558, 558, 6, 14};
constexpr Page unixPlot{1000, 1000, 12, 24};
constexpr Page wide{1280, 1000, 7, 8};
constexpr Page tiny{40, 30, 7, 8};

// A delta of 0 asks for no particular spacing and leaves it to the grid. All fields have to be set
// before gr_fitviewport works on the graph.
Graph laidOut(const Page& page, GridKind grid, Limits x, Limits y, double xDelta = 0, double yDelta = 0) {
    Graph graph;
    graph.gridType = grid;
    graph.pageWidth = page.width;
    graph.pageHeight = page.height;
    graph.charWidth = page.charWidth;
    graph.charHeight = page.charHeight;
    graph.viewLeft = 8 * page.charWidth;
    graph.viewBottom = 4 * page.charHeight;
    graph.xAxis.data = x;
    graph.yAxis.data = y;
    graph.xAxis.delta = xDelta;
    graph.yAxis.delta = yDelta;
    gr_fitviewport(graph);
    return graph;
}

// Every grid line with the label drawn after it: the line's place along its axis and the label's value.
struct Line {
    // In device units, whereas the value is in data units with the label's scale already applied.
    int place;
    double value;
};

std::vector<Line> labelledLines(const std::vector<Drawn>& drawn, Drawn::Kind kind, double labelScale) {
    std::vector<Line> lines;
    // Written as i + 1 < size() because size() - 1 would wrap round for an empty recording.
    for (std::size_t i = 0; i + 1 < drawn.size(); ++i) {
        if (drawn[i].kind != kind || drawn[i + 1].kind != Drawn::Text) continue;
        char* end = nullptr;
        const double value = std::strtod(drawn[i + 1].text.c_str(), &end);
        // Skips texts that are not a number to their end: in "10^3" strtod stops at the caret.
        if (*end != '\0') continue;
        // A vertical line has one x and a horizontal one y, so either end gives its place. With a
        // scale of 1e-3 the label "2" stands for 0.002.
        lines.push_back({kind == Drawn::VSpan ? drawn[i].from.x : drawn[i].from.y, value * labelScale});
    }
    return lines;
}

struct AxisCase {
    Page page;
    Limits limits;
    double delta;
};

TEST(Axes, EveryLabelNamesItsLine) {
    const AxisCase cases[] = {
        {wide, {0, 1}, 0},
        {screen, {0, 10}, 3},
        {screen, {0, 1}, 0.25},
        {unixPlot, {0, 5e-3}, 0},
        {postscript, {0, 1}, 0},
        {screen, {-0.37, 2.2}, 0},
        {unixPlot, {1e-9, 3e-9}, 0},
        {wide, {-1e6, 1e6}, 0},
        {screen, {0.001, 0.0011}, 0},
        {postscript, {13.5, 16.5}, 0},
        {screen, {-5, 5}, 0.7},
        {unixPlot, {0, 100}, 0.001},
        {wide, {2.5e12, 7e15}, 0},
        {tiny, {0, 1}, 0},
        {screen, {-3, -1}, 0},
        {postscript, {0, 1}, 0.05},
        {screen, {0, 4}, 1e-300},
        {screen, {0, 4}, 1e-320},
    };
    for (const AxisCase& c : cases) {
        for (const Axis axis : {Axis::X, Axis::Y}) {
            Recorder recorder(c.page.width, c.page.height);
            const Limits other{0, 1};
            // The axis under test gets the limits and delta of the case; the other runs from 0 to
            // 1, so that 0.5 below lies within it.
            Graph graph = axis == Axis::X ? laidOut(c.page, GridKind::Linear, c.limits, other, c.delta)
                                          : laidOut(c.page, GridKind::Linear, other, c.limits, 0, c.delta);
            gr_gridpaint(graph);
            const auto& layout = std::get<LinearLayout>(graph[axis].layout);
            const std::vector<Line> lines =
                labelledLines(recorder.drawn(), axis == Axis::X ? Drawn::VSpan : Drawn::HSpan, layout.labelScale);
            // A lambda, so that the text is put together only when a check fails.
            const auto name = [&] {
                return testing::Message() << (axis == Axis::X ? "x " : "y ") << c.limits.low << " to " << c.limits.high
                                          << " by " << c.delta << " on " << c.page.width << "x" << c.page.height;
            };
            ASSERT_GE(lines.size(), 2u) << name();
            // The lines include both ends of the grid, hence one more than there are divisions.
            EXPECT_EQ(lines.size(), layout.divisionCount + 1u) << name();
            // The grid may reach beyond the limits asked for but must not cut into them.
            EXPECT_LE(graph[axis].grid.low, c.limits.low) << name();
            EXPECT_GE(graph[axis].grid.high, c.limits.high) << name();
            for (const Line& line : lines) {
                const Point data = axis == Axis::X ? Point{line.value, 0.5} : Point{0.5, line.value};
                const Pixel pixel = disp_dataToPixel(graph, data);
                // One unit is allowed, since both places are whole numbers and may round
                // differently.
                EXPECT_LE(std::abs((axis == Axis::X ? pixel.x : pixel.y) - line.place), 1)
                    << name() << " " << line.value;
            }
            if (c.delta > 0) {
                // The lines stand one delta apart, or a whole number of deltas where there would be more than 100,
                // or a hundredth of the range where even their number is too large to count.
                const double asked = std::ceil(c.limits.span() / c.delta - 1e-9);
                // For 0 to 100 by 0.001, asked is 100000, so the step is 1000 deltas, or 1. For 0
                // to 4 by 1e-300 it is about 4e300, still finite, and the step is 0.04. By 1e-320
                // the quotient overflows to infinity, and 4 / 100 gives the same 0.04 without it.
                const double step = asked <= 100           ? c.delta
                                    : std::isfinite(asked) ? c.delta * std::ceil(asked / 100)
                                                           : c.limits.span() / 100;
                for (std::size_t k = 1; k < lines.size(); ++k) {
                    EXPECT_NEAR(lines[k].value - lines[k - 1].value, step, 1e-9 * c.limits.span()) << name();
                }
            }
        }
    }
}

TEST(Axes, LogarithmicAxesLabelTheirDecades) {
    Recorder recorder(558, 558);
    // From 10 to 1e5 is four decades, so on 488 units a decade takes 122.
    Graph graph = laidOut(postscript, GridKind::XLog, {10, 1e5}, {0, 1});
    gr_gridpaint(graph);
    std::vector<int> decades;
    for (const Drawn& d : recorder.drawn()) {
        // Collects the minor lines as well as the decades, so the checks below search the list
        // instead of comparing it whole.
        if (d.kind == Drawn::VSpan) decades.push_back(d.from.x);
    }
    // One line a decade from 30 to 518 with minor lines between them, at log10 of 2 ... 9 of the decade.
    const std::vector<Line> labels = labelledLines(recorder.drawn(), Drawn::VSpan, 1);
    ASSERT_EQ(labels.size(), 2u);  // "10" and "100"; the others read 10^3 and so on
    for (const int decade : {30, 152, 274, 396, 518}) {
        EXPECT_NE(std::ranges::find(decades, decade), decades.end()) << decade;
    }
    // The minor line at 20, the first one after the left edge at 10.
    EXPECT_NE(std::ranges::find(decades, 30 + toInt(std::log10(2.0) * 122)), decades.end());
    const Pixel at = disp_dataToPixel(graph, {159.15, 0.7071});
    // The axis starts at 10, so 159.15 lies log10(15.915) = 1.2018 decades in: 146.6 units,
    // rounded to 147, which puts it at 177.
    EXPECT_EQ(at.x, 30 + toInt(std::log10(15.915) * 122 + 0.5));
}

}  // namespace
}  // namespace zarel::test
