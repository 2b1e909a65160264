// Curves as a graph draws them: their line styles, colours and point characters, and the marks of poles and zeros.
#include <gtest/gtest.h>

#include "graphics/drawing.h"
#include "recorder.h"

namespace zarel::test {
namespace {

VectorRef vectorOf(std::string name, VectorType type, Samples data) {
    return std::make_shared<Vector>(Vector{.name = std::move(name), .type = type, .data = std::move(data)});
}

// Both axes get data limits of -1 to 1, so the graph has a range before any vector is added. A
// failed gr_init is noted by EXPECT_TRUE, but the graph is still returned. Callers make their
// Recorder first and drop the graph by its id while that device is current.
GraphRef openGraph(PlotStyle plotType, GridKind grid = GridKind::Linear) {
    Graph setup;
    setup.plotType = plotType;
    setup.gridType = grid;
    setup.xAxis.data = {-1, 1};
    setup.yAxis.data = {-1, 1};
    GraphRef graph = gr_allocgraph(std::move(setup));
    EXPECT_TRUE(gr_init(*graph));
    return graph;
}

TEST(Curves, TakeTheNextStyleColourOrPointCharacter) {
    const VectorRef scale = vectorOf("x", VectorType::None, std::vector<double>{0, 1});
    const auto added = [&](Graph& graph, int count) {
        std::vector<GraphVector> curves;
        for (int i = 0; i < count; ++i) {
            curves.push_back(
                gr_addvector(graph, {vectorOf("v", VectorType::Voltage, std::vector<double>{0, 1}), scale}));
        }
        return curves;
    };
    {
        Recorder recorder(1000, 1000, 9, 2);
        const GraphRef graph = openGraph(PlotStyle::Lines);
        std::vector<int> styles;
        for (const GraphVector& curve : added(*graph, 9)) styles.push_back(curve.lineStyle);
        // With two colours the curves differ by line style. Styles 2 to 8 go round in turn: seven
        // curves use them up, so the eighth gets 2 again and the ninth 3.
        EXPECT_EQ(styles, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 2, 3}));
        gr_dropgraph(graph->id);
    }
    {
        // With one line style and many colours, lineStyle stays 0 and the colour advances instead.
        Recorder recorder(1000, 1000, 1, 255);
        const GraphRef graph = openGraph(PlotStyle::Lines, GridKind::Smith);
        const std::vector<GraphVector> curves = added(*graph, 3);
        for (std::size_t i = 0; i < curves.size(); ++i) {
            EXPECT_EQ(curves[i].lineStyle, 0);
            EXPECT_EQ(curves[i].colour, 4 + static_cast<int>(i));  // the Smith chart's arcs have 2 and 3
        }
        gr_dropgraph(graph->id);
    }
    {
        Recorder recorder;
        const GraphRef graph = openGraph(PlotStyle::Points);
        const std::vector<GraphVector> curves = added(*graph, 27);
        EXPECT_EQ(curves[0].pointChar, 'o');
        EXPECT_EQ(curves[1].pointChar, 'x');
        // The 27th curve is back at the first character, which fits a cycle of 26.
        EXPECT_EQ(curves[26].pointChar, 'o');
        gr_dropgraph(graph->id);
    }
}

TEST(Curves, PolesAndZerosAreMarkedWithoutALegend) {
    Recorder recorder;
    const GraphRef graph = openGraph(PlotStyle::Lines);
    graph->noScale = true;
    // Drops whatever opening the graph drew, so that the counts below start from nothing.
    recorder.clear();
    const Samples places(std::vector<Complex>{{-0.5, 0.25}, {-0.5, -0.25}});
    for (const auto& [type, mark] : {std::pair{VectorType::Pole, "x"}, std::pair{VectorType::Zero, "o"}}) {
        const GraphVector curve = gr_addvector(*graph, {vectorOf("p", type, places), nullptr});
        plotcurve(*graph, curve, false);
        // The record is not cleared between the two passes, but they look for different letters,
        // so each count is two, one mark for each place.
        const auto marks = std::ranges::count_if(
            recorder.drawn(), [&](const Drawn& d) { return d.kind == Drawn::Text && d.text == mark && d.colour == 1; });
        EXPECT_EQ(marks, 2) << mark;
    }
    // Poles and zeros go to marks instead of vectors, with one entry for each added vector: two
    // vectors of two places give 2, not 4.
    EXPECT_TRUE(graph->vectors.empty());
    EXPECT_EQ(graph->marks.size(), 2u);
    EXPECT_FALSE(std::ranges::any_of(recorder.drawn(), [](const Drawn& d) { return d.text == "p"; }));
    gr_dropgraph(graph->id);
}

}  // namespace
}  // namespace zarel::test
