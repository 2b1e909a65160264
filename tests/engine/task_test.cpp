// Running a task: its options, the order of its jobs, failures among them, and pauses.
#include "engine_checks.h"

namespace zarel::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// v1 carries a dc, an ac and a sin value, so one deck serves all the cards of everyKind. i1
// supplies no current; the .dc card there needs it as its second source to sweep.
const std::string rectifier = R"(
    v1 1 0 dc 1 ac 1 sin(0 2 1k)
    i1 0 2 0
    d1 1 2 dm
    r1 2 0 1k
    c1 2 0 1u
    .model dm d cjo=1n rs=10 kf=1e-15
)";

// The cards stand in a different order from the one the jobs run in, so a task that merely
// followed the deck would fail the first test.
const std::string everyKind = R"(
    .noise v(2) v1 dec 2 1 1meg 2
    .tran 10u 2m
    .tf v(2) v1
    .op
    .dc v1 0 2 0.5 i1 0 1m 0.5m
    .ac dec 2 1 1meg
)";

std::vector<std::string> plotNames(const DeckResult& result) {
    std::vector<std::string> names;
    for (const RecordedPlot& plot : result.plots) names.push_back(plot.name);
    return names;
}

TEST(Task, RunsItsJobsByKindAndTheNewestFirst) {
    // The added .ac card comes after the one in everyKind, so it is the newer of the two and must
    // run first. With keepopinfo both AC jobs also leave an operating point, which makes nine
    // plots of seven jobs.
    const DeckResult result = runDeck(rectifier + everyKind + ".ac lin 1 5 5\n.options keepopinfo");
    ASSERT_TRUE(ranCleanly(result));
    EXPECT_THAT(plotNames(result), ElementsAre("AC Operating Point", "AC Analysis", "AC Operating Point", "AC Analysis",
                                               "DC transfer characteristic", "Operating Point", "Transient Analysis",
                                               "Transfer Function", "Noise Spectral Density Curves - (V^2 or A^2)/Hz"));
    // A single frequency of 5 tells the added job from the decade sweep, whose plots bear the same
    // names.
    EXPECT_THAT(result.plots[1].scale, ElementsAre(5));
    EXPECT_TRUE(isNear(result, result.plots[0].real("v(2)")[0], result.plot("Operating").real("v(2)")[0], {1e-3}));
}

TEST(Task, PausesChangeNoBitOfTheResults) {
    TestCircuit circuit(rectifier + everyKind);
    // Kept by value as the baseline, because the same circuit is run again below for both phases.
    const DeckResult unbroken = circuit.run();
    ASSERT_TRUE(ranCleanly(unbroken));

    // A sweep over frequency tests before a point, so it needs a test that passes to get on.
    for (const int phase : {0, 1}) {
        // Phase 0 pauses at the even tests and phase 1 at the odd ones, so between them the two
        // rounds try a pause at either parity while the test after it passes.
        circuit.pauseWhen([=](int test) { return test % 2 == phase; });
        int pauses = 0;
        for (circuit.run(); circuit.result().code == Pause; circuit.resume()) ++pauses;
        const DeckResult& result = circuit.result();
        ASSERT_TRUE(ranCleanly(result));
        // Without this count, a run that never paused would match the baseline and prove nothing.
        EXPECT_GT(pauses, 50);
        // Must stop the test on a mismatch, since the loop below uses the index of one list of
        // plots in the other.
        ASSERT_EQ(plotNames(result), plotNames(unbroken));
        for (std::size_t i = 0; i < result.plots.size(); ++i) {
            EXPECT_TRUE(result.plots[i].closed);
            // Compared without a tolerance: a resumed job has to take the same points and reach
            // the same numbers as an unbroken one.
            EXPECT_EQ(result.plots[i].scale, unbroken.plots[i].scale) << result.plots[i].name;
            EXPECT_EQ(result.plots[i].columns, unbroken.plots[i].columns) << result.plots[i].name;
        }
    }
}

TEST(Task, FailureBeforeAPauseIsStillTheResult) {
    // The DC job runs first and fails on its unknown source, yet the transient job still runs and
    // is the one that pauses.
    TestCircuit circuit(dividerDeck + ".dc nosuch 0 1 1\n.tran 1 10");
    circuit.pauseWhen([](int test) { return test == 3; });
    ASSERT_EQ(circuit.run().code, Pause);
    const DeckResult result = circuit.resume();
    // The resumed part ends well, with time at 10, but the code must still be that of the DC job
    // that failed before the pause.
    EXPECT_EQ(result.code, NoDevice);
    EXPECT_EQ(result.messages, "Fatal error: DCtrCurv: source nosuch not in circuit\n");
    EXPECT_EQ(result.value("time"), 10);
}

TEST(Task, PausedJobIsAbandonedByARestartOrWithItsTask) {
    TestCircuit circuit(dividerDeck + ".dc v1 5 9 1");
    SimCircuit& ckt = circuit.circuit();
    // Pauses the sweep, lets the action abandon it, then looks at what is left. A failed ASSERT in
    // here leaves only the lambda, not the test.
    const auto expectAbandoned = [&](auto action) {
        circuit.pauseWhen([](int test) { return test == 2; });
        ASSERT_EQ(circuit.run().code, Pause);
        EXPECT_FALSE(circuit.result().plots[0].closed);
        // The sweep goes 5, 6, ..., so the second test finds v1 at 6.
        EXPECT_EQ(CKTfailureText(ckt, ""), "DC:   v1 = 6: cause unrecorded.\n");
        action();
        EXPECT_TRUE(circuit.result().plots[0].closed);
        // The source must have its own value of 1 back, not the 6 at which the sweep was left.
        EXPECT_EQ(circuit.ask("v1", "dc"), 1);
    };
    expectAbandoned([&] { EXPECT_EQ(doAnalyses(ckt, true, deckTask(circuit)), Ok); });
    // Comes last because it removes the very task that the restart above needs.
    expectAbandoned([&] { deleteTask(ckt, deckTask(circuit)); });
    EXPECT_EQ(CKTfailureText(ckt, ""), std::nullopt);
}

TEST(Task, ResumingWithoutAPauseStartsAfresh) {
    TestCircuit circuit(dividerDeck + ".op");
    // Nothing has run yet, so resume() has to do the work of run(): the divider halves the 1 V of
    // v1.
    const DeckResult result = circuit.resume();
    ASSERT_TRUE(ranCleanly(result));
    EXPECT_EQ(result.value("v(2)"), 0.5);
}

TEST(Options, ReachTheCircuitWhenItRuns) {
    TestCircuit circuit(diodeDeck + ".op\n.options temp=127");
    // Before the run the circuit still reports its default, although the deck has already asked
    // for 127.
    EXPECT_DOUBLE_EQ(askOption(circuit, "temp"), 27);
    const DeckResult result = circuit.run();
    ASSERT_TRUE(ranCleanly(result));
    // The circuit keeps kelvins while the option is in degrees Celsius: 127 + 273.15 = 400.15.
    EXPECT_DOUBLE_EQ(circuit.circuit().temp, 400.15);
    EXPECT_DOUBLE_EQ(askOption(circuit, "temp"), 127);
    EXPECT_LT(result.value("v(2)"), 0.6);
}

TEST(Options, AreCheckedWhenTheyAreSet) {
    using enum IntegrationMethod;
    // The steps build on one another, as they all set the same task. Method and maxOrder are what
    // the circuit holds after the step, so a refused value must leave the earlier one: "gearx"
    // keeps Gear. Orders are brought into range instead of refused: 0 becomes 1 and 99 becomes 7.
    const struct {
        const char* keyword;
        ParamValue value;
        ErrorCode code;
        IntegrationMethod method;
        int maxOrder;
    } steps[] = {
        {"method", "Gear", BadMethod, Trapezoidal, 2},
        {"method", "gear", Ok, Gear, 2},
        {"method", "gearx", BadMethod, Gear, 2},
        {"maxord", 0, Ok, Gear, 1},
        {"maxord", 99, Ok, Gear, 7},
        {"method", "trapezoid", Ok, Trapezoidal, 7},
        {"maxord", 1, Ok, Trapezoidal, 1},
        {"itl5", 5, Ok, Trapezoidal, 1},
        {"totiter", 5, NoSuchOption, Trapezoidal, 1},
    };
    TestCircuit circuit(rectifier + ".tran 10u 1m");
    SimTask& task = deckTask(circuit);
    for (const auto& [keyword, value, code, method, maxOrder] : steps) {
        SCOPED_TRACE(keyword);
        // The name totiter is found in the table, since it can be asked for, but it is a count and
        // setting it is refused.
        EXPECT_EQ(setAnalysisParm(task, findParam(typeOf(task).params, keyword)->id, value), code);
        // The run comes before the checks because it is what carries the task's options to the
        // circuit.
        ASSERT_TRUE(ranCleanly(circuit.run()));
        EXPECT_EQ(circuit.circuit().method, method);
        EXPECT_EQ(circuit.circuit().maxOrder, maxOrder);
    }
}

TEST(Options, MayChangeDuringAPause) {
    TestCircuit circuit(rectifier + ".tran 10u 1m");
    circuit.pauseWhen([](int test) { return test == 10; });
    ASSERT_EQ(circuit.run().code, Pause);
    // Written straight into the task while the job is halfway, so the rest of the run must cope
    // with a higher order than it started with.
    deckTask(circuit).options.maxOrder = largestOrder;
    const DeckResult result = circuit.resume();
    ASSERT_TRUE(ranCleanly(result));
    EXPECT_EQ(result.value("time"), 1e-3);
}

TEST(Task, BadJobsAreRefusedWithoutAPlot) {
    const struct {
        const char* card;
        ErrorCode code;
        // An empty text is found in any string, so those cases check only the code and the missing
        // plots.
        const char* text;
    } cases[] = {
        {".tran 1u 0", BadValue, ""},
        {".tran 1u 1m 2m", BadValue, ""},
        {".dc v1 0 1 0", BadValue, ""},
        {".dc v1 0 1 1 r1 0 1 1", NoDevice, "DCtrCurv: source r1 not in circuit"},
        {".tf v(2) nosuch", NotFound, "Warning: Transfer function source nosuch not in circuit"},
        {".tf i(nosuch) v1", NotFound, "Warning: Transfer function source nosuch not in circuit"},
        {".tf v(nowhere) v1", Singular, "check nodes nowhere and nowhere"},
        {".noise v(2) nosuch dec 1 1 10", NotFound, "Warning: Noise input source nosuch not in circuit"},
        {".noise v(2) i1 dec 1 1 10", NoAcInput, "noise input source has no AC value"},
    };
    for (const auto& [card, code, text] : cases) {
        SCOPED_TRACE(card);
        // i1 has no AC value, which the last noise case relies on.
        const DeckResult result = runDeck(dividerDeck + "i1 0 2 0\n" + card);
        EXPECT_EQ(result.code, code);
        EXPECT_THAT(result.messages + result.report, HasSubstr(text));
        EXPECT_TRUE(result.plots.empty());
    }
}

}  // namespace
}  // namespace zarel::test
