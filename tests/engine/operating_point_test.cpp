// Newton iteration, the convergence aids, nodesets, and the ways in which an operating point fails.
#include "engine_checks.h"

namespace zarel::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The root of 1e-14 (exp(v / vt) - 1) + 1e-12 v = (5 - v) / 1000.
constexpr double diodeVoltage = 0.692868;

TEST(OperatingPoint, LinearCircuitTakesThreeIterationsInEveryRun) {
    TestCircuit circuit(R"(
        v1 in 0 10
        r1 in out 1k
        r2 out 0 3k
        .op)");
    for (const int run : {1, 2}) {
        const DeckResult result = circuit.run();
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_THAT(result.plot().names, ElementsAre("in", "out", "v1#branch"));
        EXPECT_TRUE(isNear(result, result.value("v(out)"), 7.5, {1e-12}));
        // 10 V across 4k. The current counts as positive into the source's first terminal, so a
        // source that delivers power reads negative.
        EXPECT_TRUE(isNear(result, result.value("i(v1)"), -2.5e-3, {1e-12}));
        // The count runs on over the runs of one circuit: 3 after the first and 6 after the
        // second.
        EXPECT_EQ(askOption(circuit, "totiter"), 3 * run);
        // Ground counts too, besides the two nodes and the branch of v1.
        EXPECT_EQ(askOption(circuit, "equations"), 4);
    }
}

TEST(OperatingPoint, EveryConvergenceAidFindsTheSamePoint) {
    // In the first row the direct attempt succeeds, so its gminsteps are never used. noopiter
    // skips that attempt. A setting of n steps gives n + 1 notes, as itl6=4 shows with 5. In the
    // last row both aids are off, and the point must still be found, without a note.
    const struct {
        const char* options;
        int gminSteps;
        int sourceSteps;
        double tolerance;
    } cases[] = {
        {"gminsteps=10", 0, 0, 5e-5},
        {"noopiter", 11, 0, 1e-3},
        {"noopiter gminsteps=0", 0, 11, 1e-3},
        {"noopiter gminsteps=1 itl6=4", 0, 5, 1e-3},
        {"noopiter gminsteps=0 srcsteps=0", 0, 0, 1e-3},
    };
    for (const auto& [options, gminSteps, sourceSteps, tolerance] : cases) {
        const auto notes = [](int steps, const char* start, const char* step, const char* end) {
            if (steps == 0) return std::string();
            std::string text = txt_format("Note: %s\n", start);
            for (int i = 0; i < steps; ++i) text += txt_format("Note: %s\n", step);
            return text + txt_format("Note: %s\n", end);
        };
        const DeckResult result = runDeck(diodeDeck + ".op\n.options " + options);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, result.value("v(2)"), diodeVoltage, {0, tolerance}));
        // The comparison is exact, so an extra message or source stepping before Gmin stepping
        // would fail it.
        EXPECT_EQ(result.messages,
                  notes(gminSteps, "starting Gmin stepping", "One successful Gmin step", "Gmin stepping completed") +
                      notes(sourceSteps, "starting source stepping", "One successful source step",
                            "Source stepping completed"));
    }
}

// From 0 the tangent leads to 2/2 = 1, and from 1 back to 1 - 1/1 = 0. A conductance g to ground
// makes the equation v^3 + (g - 2)v + 2 = 0, which for g above 2 rises throughout, and its root
// can then be followed as g is taken away.
TEST(OperatingPoint, SteppingRescuesADirectAttemptThatFails) {
    // Newton's method cycles between 0 and 1 on v^3 - 2v + 2.
    const DeckResult result = runDeck(R"(
        i1 1 0 2
        b1 1 0 i=v(1)*v(1)*v(1)-2*v(1)
        .options gminsteps=14
        .op)");
    ASSERT_TRUE(ranCleanly(result));
    EXPECT_THAT(result.messages, HasSubstr("Gmin stepping completed"));
    EXPECT_TRUE(isNear(result, result.value("v(1)"), -1.769292, {2e-3}));
}

// Newton's method cycles between 0 and 1 on v^3 - 2v + 2 here too, but the circuit is fed by a voltage source, whose
// ramp from 0 leads from the root near -2 to the true one: in a transient's operating point as much as in an OP.
TEST(OperatingPoint, SourceSteppingRampsTheVoltageSourcesOfEveryAnalysis) {
    // v2 feeds nothing but its own node; it gives the DC sweep a source to step without touching
    // the equation. With v1 at 0 the equation is v^3 - 2v + 4 = 0 with the root -2, and at 2 V it
    // is v^3 - 2v + 2 = 0.
    for (const char* analysis : {".op", ".tran 1m 2m", ".dc v2 0 1 1"}) {
        SCOPED_TRACE(analysis);
        const DeckResult result = runDeck(txt_format(R"(
            v1 in 0 2
            v2 spare 0 1
            r1 in 1 1
            b1 1 0 i=v(1)*v(1)*v(1)-3*v(1)+4
            .options noopiter gminsteps=0
            %s)",
                                                     analysis));
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_THAT(result.messages, HasSubstr("Source stepping completed"));
        // Index 0 is the operating point itself in all three: the single OP point, time 0, or v2 =
        // 0.
        EXPECT_TRUE(isNear(result, result.plot().real("1").at(0), -1.769292, {2e-3}));
    }
}

TEST(OperatingPoint, NodesetChoosesAmongSolutionsAndIsThenReleased) {
    // The equation v^3 - v = 0 has the roots -1, 0 and 1. i1 carries no current and serves as the
    // input of .tf.
    const std::string bistable = "b1 1 0 i=v(1)*v(1)*v(1)-v(1)\ni1 0 1 0\n";
    // Without a nodeset the iteration stays at 0. A nodeset on ground must neither move ground nor
    // spoil the one beside it.
    const std::pair<const char*, double> cases[] = {
        {"", 0}, {".nodeset v(1)=0.9", 1}, {".nodeset v(1)=-0.9", -1}, {".nodeset v(0)=3 v(1)=0.9", 1}};
    for (const auto& [nodeset, expected] : cases) {
        const DeckResult result = runDeck(bistable + ".op\n" + nodeset);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, result.value("v(1)"), expected, {0, 2e-3}));
    }

    const DeckResult result = runDeck(bistable + ".nodeset v(1)=0.9\n.tf v(1) i1");
    ASSERT_TRUE(ranCleanly(result));
    // At v = 1 the slope is 3 - 1 = 2 S, hence 0.5 ohm. A nodeset still in force would hold the
    // node and pull the value towards 0.
    EXPECT_TRUE(isNear(result, result.value("Transfer_function"), 0.5, {0, 2e-3}));
}

TEST(OperatingPoint, NodesetOnADrivenNodeYieldsToItsSource) {
    const DeckResult result = runDeck(dividerDeck + ".nodeset v(1)=7\n.op");
    ASSERT_TRUE(ranCleanly(result));
    // 1 V across 2k. The tight tolerance shows that the nodeset's 7 V leave no trace in the
    // current of v1.
    EXPECT_TRUE(isNear(result, result.value("i(v1)"), -0.5e-3, {1e-9}));
}

TEST(OperatingPoint, FailureIsExplainedAndLeavesTheLaterJobsToRun) {
    // In the first two decks node 2 has no DC path to ground. In the third, 10 * 1e308 exceeds the
    // range of a double, so the iteration cannot settle. The last allows one iteration and no aid,
    // and the text names the device instead of a node.
    const struct {
        std::string deck;
        ErrorCode code;
        const char* explanation;
    } cases[] = {
        {"v1 1 0 1\nc1 1 2 1u\n", Singular, "Warning: singular matrix:  check nodes 2 and 2\n"},
        {"v1 1 0 1\ni1 0 2 1m\n", Singular, "Warning: singular matrix:  check nodes 2 and 2\n"},
        {"v1 1 0 1e308\ne1 2 0 1 0 10\n", IterationLimit, "OP:  why; trouble with node \"2\"\n"},
        {diodeDeck + ".options itl1=1 gminsteps=0 srcsteps=0\n", IterationLimit, "trouble with dm-instance d1\n"},
    };
    for (const auto& [deck, code, explanation] : cases) {
        SCOPED_TRACE(deck);
        TestCircuit circuit(deck + ".op\n.tran 1 1");
        const DeckResult both = circuit.run();
        // Both analyses fail on the same operating point. Two plots show that the second was still
        // tried, and each must be closed although it has no points.
        ASSERT_EQ(both.plots.size(), 2U);
        for (const RecordedPlot& plot : both.plots) EXPECT_TRUE(plot.closed && plot.scale.empty());

        const DeckResult result = circuit.run(".op");
        EXPECT_EQ(result.code, code);
        // The explanation may be in the messages of the run or in the failure text, so both are
        // searched. "why" is the caller's own wording, which the text repeats.
        EXPECT_THAT(result.messages + CKTfailureText(circuit.circuit(), "why").value(), HasSubstr(explanation));
        // The aids change both values while they run; left changed after a failure, they would
        // falsify the next analysis.
        EXPECT_EQ(circuit.circuit().sourceFactor, 1);
        EXPECT_EQ(circuit.circuit().diagonalGmin, 0);
    }
}

// With every terminal at 0 V a transistor carries no current, and its tangent foretells exactly that: it has
// converged even when abstol is 0 and its tolerance is therefore none at all.
TEST(OperatingPoint, TransistorWithoutCurrentConvergesWithoutAnAbsoluteTolerance) {
    for (const std::string_view device : {"m1 1 1 0 0 m\n.model m nmos level=1", "m1 1 1 0 0 m\n.model m nmos level=3",
                                          "m1 1 1 0 0 m\n.model m nmos level=6", "j1 1 1 0 m\n.model m njf"}) {
        // Both aids are off, so they cannot hide a direct iteration that fails to converge.
        TestCircuit circuit(txt_format("v1 1 0 0\n%s\n.options abstol=0 gminsteps=0 srcsteps=0\n.op", device));
        ASSERT_TRUE(ranCleanly(circuit.run()));
        EXPECT_LE(askOption(circuit, "totiter"), 4) << device;
    }
}

TEST(OperatingPoint, NodeWithoutAnyCurrentReadsZero) {
    // Nothing conducts at the node, as in the singular deck with i1 above, but here the current is
    // 0 as well, and the node reads exactly 0 instead of failing.
    const DeckResult result = runDeck(dividerDeck + "i1 0 lone 0\n.op");
    ASSERT_TRUE(ranCleanly(result));
    EXPECT_EQ(result.value("v(lone)"), 0);
}

TEST(OperatingPoint, LongLadderWithANodesetOnEveryNode) {
    // At this size, work that grows with the square of the number of nodes or nodesets would take
    // some 1e10 steps.
    constexpr int sections = 100'000;
    std::string deck = "v1 n0 0 1\n.op\n";
    for (int i = 1; i < sections; ++i) deck += txt_format("r%d n%d n%d 1\n.nodeset v(n%d)=0.5\n", i, i - 1, i, i);
    // The closing resistor makes it 100,000 of 1 ohm between 1 V and ground, so node i lies at 1 -
    // i/sections.
    const DeckResult result = runDeck(deck + txt_format("rend n%d 0 1", sections - 1));
    ASSERT_EQ(result.code, Ok);

    double worst = 0;
    for (int i = 0; i < sections; ++i) {
        // Column i is taken as node i, which holds because the deck names the nodes in ascending
        // order, beginning with n0.
        worst = std::max(worst, std::abs(result.plot().columns[i][0] - (1 - static_cast<double>(i) / sections)));
    }
    EXPECT_LT(worst, 1e-6);
}

}  // namespace
}  // namespace zarel::test
