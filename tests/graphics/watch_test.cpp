// Incremental plots and traces, served point by point as a run would.
#include <gtest/gtest.h>

#include "data/debug_record.h"
#include "data/plot.h"
#include "graphics/drawing.h"
#include "graphics/watch.h"
#include "recorder.h"
#include "support/capture.h"
#include "util/scope.h"

namespace zarel::test {
namespace {

struct RunPlot {
    PlotRef plot = plot_create("Transient Analysis", "pulse");
    VectorRef time;
    VectorRef v;

    RunPlot() {
        plot_link(plot);
        time = vec_new({.name = "time", .type = VectorType::Time, .permanent = true, .plot = plot});
        v = vec_new({.name = "v", .type = VectorType::Voltage, .permanent = true, .plot = plot});
    }

    // Both vectors grow before db_onpoint is called, so whatever looks at the plot there finds a
    // value for every time.
    void add(double t, double value) {
        time->data.edit<double>().push_back(t);
        v->data.edit<double>().push_back(value);
        db_onpoint(*plot);
    }
};

TEST(Watch, IncrementalPlotGrowsToHoldAPulse) {
    Recorder recorder(633, 454, 9, 255);
    debugRecords = {{.number = 1, .kind = DebugKind::Iplot, .names = {"v"}}};
    // The records are global, so they are cleared even when an ASSERT leaves the test early.
    const ScopeExit forget([] { debugRecords.clear(); });
    Capture errors(cp_errorstream);

    RunPlot run;
    GraphRef graph;
    for (int k = 0; k < 60; ++k) {
        // The value is flat at 0 for thirty points, then jumps to 1.30 at k = 30 and climbs to
        // 1.59 at k = 59. The graph opens during the flat part, so its axes have to grow
        // afterwards.
        run.add(k * 1e-6, k < 30 ? 0 : 1 + 0.01 * k);
        // The id is taken while the run goes on, since db_runend sets it back to 0.
        if (!graph && debugRecords.front().graph) graph = gr_graphbyid(debugRecords.front().graph);
        // The graph opens with the 20th point, k = 19, and not before.
        EXPECT_EQ(graph != nullptr, k >= 19) << k;
    }
    db_runend();
    ASSERT_TRUE(graph);
    EXPECT_EQ(errors.text(), "");

    ASSERT_EQ(graph->vectors.size(), 1u);
    // Only text on the legend's own row counts, so the same name used elsewhere, such as on an
    // axis, does not. Redrawing must not leave a second legend.
    const int legendRow = legendPlace(*graph, 0).y;
    const std::size_t legends = std::ranges::count_if(recorder.drawn(), [&](const Drawn& d) {
        return d.kind == Drawn::Text && d.text == "v" && d.from.y == legendRow;
    });
    EXPECT_EQ(legends, 1u);
    for (std::size_t k = 0; k < run.v->length(); ++k) {
        EXPECT_GE(run.v->data.realAt(k), graph->yAxis.data.low);
        EXPECT_LE(run.v->data.realAt(k), graph->yAxis.data.high);
        EXPECT_GE(run.time->data.realAt(k), graph->xAxis.data.low);
        EXPECT_LE(run.time->data.realAt(k), graph->xAxis.data.high);
    }
    // The graph keeps its own copies, and the record waits for the next run.
    EXPECT_NE(graph->vectors.front().vector, run.v);
    EXPECT_EQ(graph->vectors.front().vector->length(), 60u);
    EXPECT_EQ(debugRecords.front().graph, 0);

    RunPlot shortRun;
    // Nineteen points are one short of opening a graph, so the end of the run reports that the
    // iplot never ran.
    for (int k = 0; k < 19; ++k) shortRun.add(k * 1e-6, 0);
    db_runend();
    EXPECT_EQ(errors.text(), "Warning: iplot 1 was not executed.\n");
}

TEST(Watch, TracesPrintEveryPointWithItsSign) {
    EXPECT_EQ(db_numfield(-1234.5), "-1234.5");
    EXPECT_EQ(db_numfield(1.5), "   1.5");
    EXPECT_EQ(db_numfield(5), "   5");
    // Five significant digits are kept, so 12345.6 rounds to 12346. A positive number starts with
    // a blank where a negative one has its sign.
    EXPECT_EQ(db_numfield(12345.6), " 12346");
    EXPECT_EQ(db_numfield(-2e-7), "-2e-07");
}

}  // namespace
}  // namespace zarel::test
