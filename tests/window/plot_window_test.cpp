// The plot window as its user meets it, with a stand-in desktop: the pictures it shows, its zoom, its traces and its
// cursors. The RC circuit charges as 1 - exp(-t / 1 ms).
#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>

#include "graphics/display.h"
#include "graphics/screen/cursors.h"
#include "stand_in.h"
#include "support/capture.h"
#include "util/format.h"
#include "util/streams.h"

namespace zarel::test {
namespace {

using testing::HasSubstr;

constexpr double tau = 1e-3;  // s
constexpr Rgb red{255, 0, 0};

// The expected v(2) for an input of 1 V: 0 at the start, about 0.632 after 1 ms and 0.993 at the
// end of the 5 ms run.
double charge(double t) {
    return 1 - std::exp(-t / tau);
}

// Grid lines and labels count as ink too, so a test for a curve has to look where little else is
// drawn.
bool isInk(Rgb pixel) {
    return pixel != Rgb{};
}

// The device pixels of that colour inside the plot area.
std::vector<Pixel> pixelsOf(Rgb colour, const Graph& graph) {
    // The bounds are inclusive, and y grows upwards from bottom to top as in the graph's own
    // pixels.
    const PixelBox area = plotwin_plotArea(graph);
    std::vector<Pixel> found;
    for (int x = area.left; x <= area.right; ++x) {
        for (int y = area.bottom; y <= area.top; ++y) {
            if (shownAt({x, y}) == colour) found.push_back({x, y});
        }
    }
    return found;
}

// The point of the readout's line: "C1 =     1.5213m ,    0.78166 ".
Point readoutPoint(const std::string& line) {
    // Reads one number with its suffix and moves the position past the digits, so that the caller
    // can go on from there.
    const auto number = [&](std::size_t& at) {
        char* end = nullptr;
        double value = std::strtod(line.c_str() + at, &end);
        at = static_cast<std::size_t>(end - line.c_str());
        constexpr std::string_view letters = "afpnum kMGT";
        // The place in the list, less 6, is the power of 1000: "m" is at 5 and gives 1000 to the
        // power -1, so 1.5213m becomes 0.0015213. The blank at 6 stands for no suffix and leaves
        // the value alone.
        const std::size_t place = letters.find(line[at]);
        if (place != letters.npos) value *= std::pow(1000.0, static_cast<double>(place) - 6);
        return value;
    };
    // Starting after the equals sign keeps the digit of the label "C1" from being read as the
    // number.
    std::size_t at = line.find('=') + 1;
    const double x = number(at);
    at = line.find(',', at) + 1;
    return {x, number(at)};
}

Pixel pixelOf(Point data) {
    // The newest graph is looked up at each call, so this works only once the plot exists, which
    // for the tests means inside a step of the script.
    return disp_dataToPixel(*newestGraph(), data);
}

// A step that presses or moves the mouse at a place that the graph on show decides.
void pointAt(EventKind kind, std::function<Pixel()> place) {
    // The place is worked out when the step runs and not when it is queued, because the tests
    // queue their steps before the plot command creates the graph.
    standIn.script.push_back([kind, place = std::move(place)] {
        const Pixel at = place();
        // Window events count y from the top and the graph counts it from the bottom. In a window
        // 400 high, graph row 100 is event row 300.
        return std::optional<WindowEvent>({.kind = kind, .at = {at.x, standIn.size.height - at.y}});
    });
}

void pointAt(EventKind kind, Point data) {
    pointAt(kind, [data] { return pixelOf(data); });
}

// The tests queue their steps first and then call plot(), which runs the command and with it the
// steps, in order. Results are therefore collected by steps through references to locals, and
// checked after plot() has returned.
class PlotWindow : public testing::Test {
protected:
    void SetUp() override {
        loadRcDeck();
        command("tran 10u 5m uic");
    }

    void TearDown() override { resetDesktop(); }

    // Runs a plot command with the script that the test has given, and keeps what the window showed first.
    void plot(const std::string& line) {
        // This step goes before those already queued, so the picture is the one from before the
        // test changed anything. It returns no event.
        standIn.script.push_front([this] {
            first = standIn.shown;
            return std::optional<WindowEvent>();
        });
        command(line);
    }

    // A step that keeps the picture.
    void keep(Surface& picture) {
        // The picture is held by reference, so it must live until the plot command has run.
        standIn.look([&picture] { picture = standIn.shown; });
    }

    Surface first;
};

TEST_F(PlotWindow, TheCurveLiesOnTheChargingCurve) {
    std::vector<Pixel> curve;
    std::vector<Pixel> samples;
    PixelBox area{};
    standIn.look([&] {
        const GraphRef graph = newestGraph();
        area = plotwin_plotArea(*graph);
        curve = pixelsOf(red, *graph);
        constexpr int count = 20000;
        // The samples are much closer together than the pixels, so the distance to the nearest one
        // is practically the distance to the ideal curve.
        for (int i = 0; i <= count; ++i) {
            const double t = 5e-3 * i / count;
            samples.push_back(disp_dataToPixel(*graph, {t, charge(t)}));
        }
    });
    plot("plot v(2) xlimit 0 5m ylimit 0 1");

    ASSERT_FALSE(curve.empty());
    // Both edges belong to the area, hence the extra column.
    std::vector<bool> columns(area.right - area.left + 1);
    for (const Pixel p : curve) {
        double nearest = HUGE_VAL;
        for (const Pixel s : samples) nearest = std::min(nearest, std::hypot(p.x - s.x, p.y - s.y));
        // This direction catches stray red pixels. The loop over the columns below catches gaps,
        // which would pass here.
        EXPECT_LE(nearest, 2) << "red at " << p.x << ", " << p.y;
        columns[p.x - area.left] = true;
    }
    for (int x = area.left + 1; x < area.right; ++x) EXPECT_TRUE(columns[x - area.left]) << "no red in column " << x;
}

TEST_F(PlotWindow, APolarChartHasItsCircle) {
    command("ac dec 10 1 100k");
    int missed = 0;
    standIn.look([&] {
        const Circle chart = newestGraph()->chart();
        // For each degree some ink must lie within 1.5 pixels of the ideal point, which leaves
        // room for rounding but not for a missing arc.
        for (int degree = 0; degree < 360; ++degree) {
            const double angle = degree * std::numbers::pi / 180;
            const Point ideal{chart.centre.x + chart.radius * std::cos(angle),
                              chart.centre.y + chart.radius * std::sin(angle)};
            bool painted = false;
            // Rounding moves the centre by up to half a pixel on each axis, so offsets of up to 2
            // cover every pixel within 1.5 of the ideal point.
            for (int dx = -2; dx <= 2; ++dx) {
                for (int dy = -2; dy <= 2; ++dy) {
                    const Pixel p{static_cast<int>(std::lround(ideal.x)) + dx,
                                  static_cast<int>(std::lround(ideal.y)) + dy};
                    if (std::hypot(p.x - ideal.x, p.y - ideal.y) <= 1.5 && isInk(shownAt(p))) painted = true;
                }
            }
            if (!painted) ++missed;
        }
    });
    plot("plot v(2) polar");
    EXPECT_EQ(missed, 0) << "degrees without the circle";
}

// The curves lie half way between the grid's lines, so that only a curve can paint most of their rows.
TEST_F(PlotWindow, EveryCurveOfManyIsVisible) {
    constexpr int count = 25;
    const auto level = [](int k) { return k + 0.5; };
    std::string line = "plot";
    // Multiplying by 0 keeps the vector's length and makes a flat line, here at 1.5, 2.5 and so on
    // up to 25.5, just inside the limit of 26.
    for (int k = 1; k <= count; ++k) line += " v(2)*0+" + std::to_string(level(k));
    std::vector<int> unseen;
    standIn.look([&] {
        const GraphRef graph = newestGraph();
        const PixelBox area = plotwin_plotArea(*graph);
        for (int k = 1; k <= count; ++k) {
            const int y = disp_dataToPixel(*graph, {0, level(k)}).y;
            int painted = 0;
            for (int x = area.left; x <= area.right; ++x) painted += isInk(shownAt({x, y})) ? 1 : 0;
            // Vertical grid lines and crossing marks ink only a few pixels of such a row, so half
            // the width can come only from the curve.
            if (painted < graph->viewWidth / 2) unseen.push_back(k);
        }
    });
    plot(line + " ylimit 0 26");
    EXPECT_THAT(unseen, testing::IsEmpty());
}

TEST_F(PlotWindow, AZoomTakesTheDraggedLimitsAndNormalGoesBack) {
    // The second pass has the cursors on, when a left press also has a meaning for cursor 1. The
    // drag must zoom all the same.
    for (const bool cursorsOn : {false, true}) {
        SCOPED_TRACE(cursorsOn ? "with the cursors" : "without the cursors");
        Limits x{};
        Limits y{};
        Surface normal;
        double xPixel = 0;  // the data of one pixel before the zoom
        double yPixel = 0;
        standIn.look([&] {
            const GraphRef graph = newestGraph();
            // A dragged corner is rounded to a pixel, so each limit may be off by the data that
            // one pixel covers.
            xPixel = 5e-3 / graph->viewWidth;
            yPixel = 1.0 / graph->viewHeight;
        });
        if (cursorsOn) standIn.command(MenuCommand::ToggleCursors);
        standIn.command(MenuCommand::ZoomArea);
        standIn.then({.kind = EventKind::LeftPress});  // outside the plot area, so nothing begins
        pointAt(EventKind::LeftPress, {1e-3, 0.2});
        pointAt(EventKind::Drag, {3e-3, 0.8});
        pointAt(EventKind::LeftRelease, {3e-3, 0.8});
        standIn.look([&] {
            const GraphRef graph = newestGraph();
            // The limits are copied while the zoom is in force, since the next command undoes it.
            x = graph->xAxis.data;
            y = graph->yAxis.data;
        });
        standIn.command(MenuCommand::ZoomNormal);
        keep(normal);
        plot("plot v(2) xlimit 0 5m ylimit 0 1");

        EXPECT_NEAR(x.low, 1e-3, xPixel);
        EXPECT_NEAR(x.high, 3e-3, xPixel);
        EXPECT_NEAR(y.low, 0.2, yPixel);
        EXPECT_NEAR(y.high, 0.8, yPixel);
        // The first picture was taken before the cursors were switched on, so in the second pass
        // too the restored picture must match one without them.
        EXPECT_TRUE(normal == first) << "\"Normal\" has not restored the picture";
        resetDesktop();
    }
}

TEST_F(PlotWindow, ALogLogPlotKeepsItsGridThroughResizeAndAddedTraces) {
    command("ac dec 10 1 100k");
    std::vector<GridKind> grids;
    const auto noteGrid = [&] { standIn.look([&] { grids.push_back(newestGraph()->gridType); }); };
    noteGrid();
    // The size changes first and the event follows, so that the window finds the new size when it
    // reacts.
    standIn.look([] { standIn.size = {500, 400}; });
    standIn.then({.kind = EventKind::Resized});
    noteGrid();
    standIn.tracesToAdd = "mag(v(1))";
    standIn.command(MenuCommand::AddTrace);
    noteGrid();
    // The check for the second trace is folded into the list: if the trace was not added, a Linear
    // entry makes the comparison below fail.
    standIn.look([&] { grids.push_back(newestGraph()->vectors.size() == 2 ? GridKind::LogLog : GridKind::Linear); });
    plot("plot mag(v(2)) loglog");
    EXPECT_THAT(grids, testing::Each(GridKind::LogLog));
    // Each also accepts an empty list, so the count proves that all four steps ran.
    EXPECT_EQ(grids.size(), 4u);
}

// Where cursor 1 reads its curve, after a click at the time.
struct CursorCase {
    std::string plot;
    double time;
    // It is evaluated at the x that the readout shows and not at the clicked time, because the
    // cursor lands on a whole pixel.
    double (*expected)(double x);
};

TEST_F(PlotWindow, TheCursorsReadTheirCurves) {
    const CursorCase cases[] = {
        {"plot v(2)", 1.5e-3, charge},
        {"plot v(1) - v(2)", 0.7e-3, [](double t) { return 1 - charge(t); }},
        {"plot v(2) vs time", 2.5e-3, charge},
    };
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(c.plot);
        ReadoutLines readout;
        standIn.command(MenuCommand::ToggleCursors);
        // The height of the click is arbitrary: the cursor takes x from the mouse and y from the
        // curve. The right button does the same for cursor 2.
        pointAt(EventKind::LeftPress, {c.time, 0.5});
        pointAt(EventKind::RightPress, {4e-3, 0.5});
        // The lines are copied while the window is open, as the readout goes away with it.
        standIn.look([&] { readout = *standIn.readout; });
        plot(c.plot);

        const Point c1 = readoutPoint(readout[0]);
        const Point c2 = readoutPoint(readout[1]);
        const Point dif = readoutPoint(readout[2]);
        EXPECT_NEAR(c1.x, c.time, 5e-3 / 400);
        EXPECT_NEAR(c1.y, c.expected(c1.x), 2e-3);
        EXPECT_NEAR(c2.y, c.expected(c2.x), 2e-3);
        // The third line is cursor 1 less cursor 2. The tolerance allows for the digits that the
        // readout rounds away.
        EXPECT_NEAR(dif.x, c1.x - c2.x, 1e-4 * std::abs(c1.x));
        EXPECT_NEAR(dif.y, c1.y - c2.y, 1e-4);
        resetDesktop();
    }
}

// The arrows move cursor 1 a column at a time, or cursor 2 with shift, but never out of the plot area.
TEST_F(PlotWindow, TheArrowsStepTheCursors) {
    std::vector<double> c1;
    std::vector<double> c2;
    double column = 0;
    const auto note = [&] {
        standIn.look([&] {
            c1.push_back(readoutPoint((*standIn.readout)[0]).x);
            c2.push_back(readoutPoint((*standIn.readout)[1]).x);
            column = 5e-3 / newestGraph()->viewWidth;
        });
    };
    standIn.command(MenuCommand::ToggleCursors);
    // Both cursors start at the left edge, so these steps take cursor 1 to column 10 and cursor 2
    // to column 20.
    for (int i = 0; i < 10; ++i) standIn.then({.kind = EventKind::RightArrow});
    for (int i = 0; i < 20; ++i) standIn.then({.kind = EventKind::RightArrow, .shift = true});
    note();
    // One step more than the way back: the eleventh must be ignored at the edge. Otherwise cursor
    // 1 would read -1.5 columns instead of -0.5.
    for (int i = 0; i < 11; ++i) standIn.then({.kind = EventKind::LeftArrow});
    note();
    plot("plot v(2) xlimit 0 5m ylimit 0 1");

    // The readout takes x half a column low.
    ASSERT_EQ(c1.size(), 2u);
    EXPECT_NEAR(c1[0], 9.5 * column, 0.1 * column);
    EXPECT_NEAR(c2[0], 19.5 * column, 0.1 * column);
    EXPECT_NEAR(c1[1], -0.5 * column, 0.1 * column);
    // Arrows without shift must leave cursor 2 exactly where it was.
    EXPECT_EQ(c2[1], c2[0]);
}

TEST_F(PlotWindow, AClickOnALegendBoxChoosesTheCurve) {
    ReadoutLines readout;
    standIn.command(MenuCommand::ToggleCursors);
    // Box 1 belongs to the second curve, and the click goes to its middle. The next press, inside
    // the plot area, then reads that curve.
    pointAt(EventKind::LeftPress, [] {
        const PixelBox box = plotwin_legendBox(*newestGraph(), 1);
        return Pixel{(box.left + box.right) / 2, (box.bottom + box.top) / 2};
    });
    pointAt(EventKind::LeftPress, {1e-3, 0.5});
    std::string second;
    standIn.look([&] {
        readout = *standIn.readout;
        second = newestGraph()->vectors[1].vector->name;
    });
    plot("plot v(2) 2*v(2)");

    // The legend runs in the order of the graph's curves.
    const Point c1 = readoutPoint(readout[0]);
    // The name decides which curve is expected, so the test does not depend on their order. At 1
    // ms the two are at about 0.632 and 1.264, far more than the tolerance apart.
    EXPECT_NEAR(c1.y, second == "v(2)" ? charge(c1.x) : 2 * charge(c1.x), 4e-3) << second;
}

TEST_F(PlotWindow, TheCursorsReadAFallingSweep) {
    // The x values run from 5 down to 0, so a search that expects rising data would go wrong. No
    // direct current flows through the capacitor, so v(2) equals the source and y must equal x.
    command("dc v1 5 0 -0.1");
    standIn.command(MenuCommand::ToggleCursors);
    for (const double v : {3.3, 0.8}) {
        pointAt(EventKind::LeftPress, {v, 1});
        standIn.look([v] {
            const std::string& line = (*standIn.readout)[0];
            const Point c1 = readoutPoint(line);
            EXPECT_NEAR(c1.y, c1.x, 1e-3) << line;
            EXPECT_NEAR(c1.x, v, 0.05);
        });
    }
    plot("plot v(2)");
}

TEST_F(PlotWindow, AFailedChangeOfTracesKeepsTheWindowAsItWas) {
    Surface afterAdd;
    Surface afterResize;
    standIn.tracesToAdd = "nosuch";
    standIn.command(MenuCommand::AddTrace);
    keep(afterAdd);
    standIn.traceToRemove = "v(2)";
    standIn.command(MenuCommand::RemoveTrace);
    // Resizing after both failures forces a new drawing, which shows that the graph is still whole
    // and not just its old picture.
    standIn.look([] { standIn.size = {500, 400}; });
    standIn.then({.kind = EventKind::Resized});
    keep(afterResize);
    // The capture has to start before the plot, since the error is written while the steps run.
    const Capture errors(cp_errorstream);
    plot("plot v(2)");

    EXPECT_THAT(errors.text(), HasSubstr("nosuch"));
    EXPECT_TRUE(afterAdd == first);
    // Only v(2) is offered for removal, so the failed addition left nothing behind in the list.
    EXPECT_EQ(standIn.offeredTraces, std::vector<std::string>{"v(2)"});
    EXPECT_EQ(standIn.message, "You can't delete all traces!");
    EXPECT_EQ(afterResize.size(), (ScreenSize{500, 400}));
    EXPECT_GT(std::ranges::count(afterResize.pixels(), red), 100);
}

TEST_F(PlotWindow, TheNextWindowStartsWithoutCursors) {
    standIn.command(MenuCommand::ToggleCursors);
    plot("plot v(2)");
    EXPECT_FALSE(standIn.readout) << "the readout outlives its window";

    bool readoutShown = true;
    // With the cursors off, a click in the plot area must not bring the readout back, as it would
    // if the first window's setting had stayed.
    pointAt(EventKind::LeftPress, {1e-3, 0.5});
    standIn.look([&] { readoutShown = standIn.readout.has_value(); });
    plot("plot v(2)");
    EXPECT_FALSE(readoutShown);
}

TEST_F(PlotWindow, AnIncrementalPlotIsShownWhileTheRunGoesOn) {
    command("iplot v(2)");
    command("tran 10u 5m uic");
    EXPECT_GT(standIn.showsDuringRuns, 0);
    // The picture is copied here because the reset below clears the desktop for the second plot.
    const Surface incremental = standIn.shown;
    const GraphRef graph = newestGraph();
    ASSERT_TRUE(graph);
    EXPECT_GT(std::ranges::count(incremental.pixels(), red), 100);

    // After its last rescale it looks as a plot with its limits does in a new window.
    const PixelBox area = plotwin_plotArea(*graph);
    const Limits x = graph->xAxis.grid;
    const Limits y = graph->yAxis.grid;
    resetDesktop();
    int differences = 0;
    standIn.look([&] {
        for (int px = area.left; px <= area.right; ++px) {
            for (int py = area.bottom; py <= area.top; ++py) {
                // The area is in graph pixels and the pictures count rows from the top, so y is
                // turned over as for the mouse.
                const ScreenPoint at{px, standIn.size.height - py};
                if (standIn.shown[at] != incremental[at]) ++differences;
            }
        }
    });
    // Seventeen significant digits give back exactly the same double. With fewer, the limits could
    // shift slightly and move some pixels, and not one may differ.
    command(txt_format("plot v(2) xlimit %.17g %.17g ylimit %.17g %.17g", x.low, x.high, y.low, y.high));
    EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace zarel::test
