// The plot keywords among the words of a plot command, and what "samep" keeps of the last one.
#include <gtest/gtest.h>

#include "graphics/plot_request.h"
#include "shell/variables.h"
#include "support/capture.h"

namespace zarel::test {
namespace {

TEST(PlotKeywords, AreTakenFromAnywhereAmongTheWords) {
    Capture errors(cp_errorstream);
    PlotCommand plot =
        readPlotCommand({"v(1)", "xl", "0", "1m", "xl", "2", "3", "loglog", "ylog", "ylabel", "\"a b\""}, {});
    EXPECT_EQ(plot.words, (WordChain{"v(1)", "xl", "2", "3"}));  // only the first is a keyword
    EXPECT_EQ(plot.keywords.xLimit, (Limits{0, 1e-3}));
    EXPECT_EQ(plot.keywords.gridType, GridKind::LogLog);
    EXPECT_TRUE(plot.keywords.gridChosen);
    EXPECT_EQ(plot.keywords.yLabel, "a b");
    EXPECT_EQ(plot.command, "plot v(1) xl 2 3 loglog ylog ylabel \"a b\"");
    EXPECT_EQ(errors.text(), "Warning: too many grid types given\n");

    // A limit keyword that stands first is reported once, stays in the command, and still counts.
    plot = readPlotCommand({"yl", "-1", "1", "v(2)", "xcomp", "x"}, {});
    EXPECT_EQ(plot.keywords.yLimit, (Limits{-1, 1}));
    EXPECT_EQ(plot.command, "plot yl -1 1 v(2) xcomp x");
    EXPECT_EQ(plot.words, (WordChain{"v(2)", "xcomp", "x"}));
    EXPECT_EQ(errors.text(),
              "Warning: too many grid types given\n"
              "Syntax error: looking for plot parameters \"yl\".\n"
              "Syntax error: bad parameters for \"xcomp\".\n");
}

TEST(PlotKeywords, SamepKeepsWhatTheLastCommandGave) {
    const PlotCommand first = readPlotCommand({"v(1)", "xlimit", "1", "2", "pointplot", "polar", "title", "t"}, {});
    PlotCommand same = readPlotCommand({"v(2)", "samep", "xl", "5", "6", "nointerp"}, first.keywords);
    EXPECT_EQ(same.words, WordChain{"v(2)"});
    EXPECT_EQ(same.keywords.xLimit, (Limits{1, 2}));  // new limits do not count
    EXPECT_EQ(same.keywords.plotType, PlotStyle::Points);
    EXPECT_EQ(same.keywords.gridType, GridKind::Polar);
    EXPECT_FALSE(same.keywords.gridChosen);  // the vectors have their say again
    EXPECT_EQ(same.keywords.title, "t");
    EXPECT_TRUE(same.keywords.noInterp);

    // Without it, what is not given falls back to its default, or to the variables.
    cp_vset("gridstyle", std::string("xlog"));
    const PlotCommand fresh = readPlotCommand({"v(2)"}, same.keywords);
    cp_remvar("gridstyle");
    EXPECT_FALSE(fresh.keywords.xLimit);
    EXPECT_EQ(fresh.keywords.plotType, PlotStyle::Lines);
    EXPECT_EQ(fresh.keywords.gridType, GridKind::XLog);
    EXPECT_TRUE(fresh.keywords.gridChosen);
    EXPECT_FALSE(fresh.keywords.noInterp);
}

}  // namespace
}  // namespace zarel::test
