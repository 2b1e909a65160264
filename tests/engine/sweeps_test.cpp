// DC sweeps, the transfer function and the AC analysis.
#include "engine_checks.h"

namespace zarel::test {
namespace {

using testing::HasSubstr;

// Counts follow from the range: ten points in each of three decades plus the first make 31, and
// three in each of three octaves plus the first make 10. The last value is the last step taken,
// not the stop: 0 to 1 by 0.3 ends at 0.9. A range running against its step is no error but yields
// no points.
TEST(Sweeps, HaveTheirNumberOfPointsAndTheirLast) {
    const struct {
        const char* card;
        std::size_t points;
        double last;
        bool logarithmic = false;
    } cases[] = {
        {".dc v1 0 2 0.1", 21, 2},
        {".dc v1 0 1 0.01", 101, 1},
        {".dc v1 1 0 -0.01", 101, 0},
        {".dc v1 0 1 0.3", 4, 0.9},
        {".dc v1 3 3 0", 1, 3},
        {".dc v1 1 0 0.1", 0, 0},
        {".ac dec 10 1 1k", 31, 1e3, true},
        {".ac oct 3 100 800", 10, 800, true},
        {".ac dec 0 1 100", 3, 100, true},
        {".ac lin 5 100 200", 5, 200},
        {".ac lin 1 100 200", 1, 100},
        {".ac lin 5 100 100", 1, 100},
        {".ac lin 5 200 100", 0, 0},
        {".noise v(2) v1 lin 5 100 200", 7, 200},
        {".noise v(2) v1 lin -3 100 200", 2, 200},
        {".noise v(2) v1 lin 5 100 100", 1, 100},
        {".noise v(2) v1 dec 0 1 100", 3, 100, true},
        {".noise v(2) v1 dec 1 1 1e7 3", 3, 1e6, true},
    };
    for (const auto& [card, points, last, logarithmic] : cases) {
        SCOPED_TRACE(card);
        const DeckResult result = runDeck(dividerDeck + card);
        ASSERT_TRUE(ranCleanly(result));
        const RecordedPlot& plot = result.plot();
        ASSERT_EQ(plot.scale.size(), points);
        // The test for zero points comes first because back() on an empty scale is undefined.
        EXPECT_TRUE(points == 0 || isNear(result, plot.scale.back(), last, {1e-12}));
        EXPECT_EQ(plot.logarithmic, logarithmic);
        EXPECT_TRUE(plot.closed);
    }
}

// The first source is the inner loop, so four voltages repeat for each of three currents. Point 6
// has 6 % 4 = 2 V and 6 / 4 + 1 = 2 mA, which gives 0.5 * 2 + 0.5 * 2 = 2 V.
TEST(DcSweep, NestedSweepObeysSuperposition) {
    const DeckResult result = runDeck(dividerDeck + "i1 0 2 0\n.dc v1 0 3 1 i1 1m 3m 1m");
    ASSERT_TRUE(ranCleanly(result));
    const std::vector<double> output = result.real("v(2)");
    ASSERT_EQ(output.size(), 12U);
    for (int point = 0; point < 12; ++point) {
        const int volts = point % 4;
        const int milliamps = point / 4 + 1;
        EXPECT_EQ(result.plot().scale[point], volts);
        EXPECT_TRUE(isNear(result, output[point], 0.5 * volts + 0.5 * milliamps, {1e-12}));
    }
}

TEST(DcSweep, FollowsADiodeCurve) {
    const DeckResult result = runDeck("i1 0 1 0\nd1 1 0 dm\n.model dm d\n.dc i1 1m 20m 1m");
    ASSERT_TRUE(ranCleanly(result));
    // The inverse of i = 1e-14 * (exp(v / vt) - 1); at 1 mA it comes to about 0.655 V.
    EXPECT_TRUE(follows(result, "v(1)", [](double i) { return ENGvtNominal * std::log1p(i / 1e-14); }, {0, 5e-5}));
}

// One circuit serves all the runs, so a sweep value left in v1 or i1 would show in the next
// operating point. That must hold however the sweep ends: completed, refused, paused or without
// convergence.
TEST(DcSweep, LeavesItsSourcesAsTheyWere) {
    TestCircuit circuit("v1 1 0 2\ni1 0 2 pulse(1 5)\ne1 3 0 1 0 1e300\nr1 2 0 1");
    const DeckResult before = circuit.run(".op");
    const std::pair<const char*, ErrorCode> sweeps[] = {
        {".dc v1 0 1 1 i1 3 4 1", Ok},       {".dc v1 0 1 1 v1 3 4 1", Ok},
        {".dc v1 0 1 1 i1 3 4 0", BadValue}, {".dc v1 0 1 1 nosuch 3 4 1", NoDevice},
        {".dc v1 0 9 1 i1 3 4 1", Pause},    {".dc v1 0 1e20 1e20 i1 3 4 1", IterationLimit},
    };
    // Ten voltages by two currents are enough to reach test 8; the other cards ask for at most
    // four points.
    circuit.pauseWhen([](int test) { return test == 8; });
    for (const auto& [card, code] : sweeps) {
        SCOPED_TRACE(card);
        EXPECT_EQ(circuit.run(card).code, code);
        // At v1 = 1e20 the gain of 1e300 asks e1 for more than a double can hold. The text names
        // both sources with the values they had at that point.
        if (code == IterationLimit) {
            EXPECT_THAT(CKTfailureText(circuit.circuit(), "").value(), HasSubstr(" v1 = 1e+20:  i1 = 3: trouble"));
        }
        EXPECT_EQ(circuit.run(".op").plot().columns, before.plot().columns);
    }
}

TEST(TransferFunction, GivesGainAndImpedances) {
    // With vm as a short, 1k lies across 3k: r2 takes 3/4 of the current, the input sees 750 ohm,
    // and vm looks into 1k + 3k = 4000 ohm.
    const std::string shunt = "i1 0 1 0\nr1 1 0 3k\nr2 1 2 1k\nvm 2 0 0\n";
    const struct {
        std::string deck;
        std::array<const char*, 2> impedanceNames;
        // Gain, input impedance and output impedance, in the order of the plot's columns. An input
        // that draws no current is expected to report 1e20, as in the row with g1.
        std::array<double, 3> expected;
        double tolerance = 1e-12;
    } cases[] = {
        {dividerDeck + ".tf v(2) v1", {"v1#Input_impedance", "output_impedance_at_V(2)"}, {0.5, 2000, 500}},
        {dividerDeck + ".tf v(2,2) v1", {"v1#Input_impedance", "output_impedance_at_V(2,2)"}, {0, 2000, 0}},
        {dividerDeck + ".tf i(v1) v1", {"v1#Input_impedance", "v1#Output_impedance"}, {-0.5e-3, 2000, 2000}},
        {shunt + ".tf i(vm) i1", {"i1#Input_impedance", "vm#Output_impedance"}, {0.75, 750, 4000}},
        {"v1 1 0 1\ng1 0 2 1 0 1m\nr1 2 0 5k\n.tf v(2) v1",
         {"v1#Input_impedance", "output_impedance_at_V(2)"},
         {5, 1e20, 5000}},
        {diodeDeck + ".tf v(2) v1",
         {"v1#Input_impedance", "output_impedance_at_V(2)"},
         {5.9691e-3, 1006.005, 5.9691},
         2e-3},
    };
    for (const auto& [deck, names, expected, tolerance] : cases) {
        const DeckResult result = runDeck(deck);
        ASSERT_TRUE(ranCleanly(result));
        ASSERT_THAT(result.plot().names, testing::ElementsAre("Transfer_function", names[0], names[1]));
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(isNear(result, result.plot().columns[i][0], expected[i], {tolerance}));
    }
}

TEST(Ac, MatchesASeriesResonance) {
    TestCircuit circuit("v1 1 0 dc 0 ac 1\nr1 1 2 10\nl1 2 3 1m\nc1 3 0 1u");
    const DeckResult result = circuit.run(".ac dec 20 1 1meg");
    ASSERT_TRUE(ranCleanly(result));
    // The divider 1 / (1 - w^2 LC + j w RC), with LC = 1e-9 and RC = 1e-5.
    const auto response = [](double f) { return 1.0 / Complex(1 - square(twoPi * f) * 1e-9, twoPi * f * 1e-5); };
    EXPECT_TRUE(follows(result, "v(3)", response, {1e-9}));
    // At resonance w is 31622.777, so the real part cancels and 1 / 0.3162278j = -3.162278j
    // remains. One linear point is taken at the start frequency, whatever the stop.
    EXPECT_TRUE(isNear(result, circuit.run(".ac lin 1 5032.9212 1meg").complexValue("v(3)"), {0, -3.162278}));
}

TEST(Ac, IsLinearisedAtTheOperatingPoint) {
    const DeckResult result = runDeck(diodeDeck + ".ac lin 1 1 1");
    ASSERT_TRUE(ranCleanly(result));
    EXPECT_TRUE(isNear(result, result.complexValue("v(2)"), 5.9691e-3, {2e-3}));
}

// Only a current source reaches the node, so nothing in the matrix fixes its voltage.
TEST(Ac, CurrentIntoALoneNodeIsSingular) {
    const DeckResult result = runDeck(dividerDeck + "i1 0 lone dc 0 ac 1\n.ac lin 1 1 1");
    EXPECT_EQ(result.code, Singular);
    EXPECT_THAT(result.messages, HasSubstr("check nodes lone and lone"));
}

// A refused frequency, at either end, makes the sweep start at 1 Hz; the stop keeps what it had.
TEST(FrequencySweeps, RefusedFrequencyMovesTheStartTo1Hz) {
    const struct {
        const char* card;
        const char* job;
        // The values the job holds afterwards, not those on the card: a refused stop of -1 reads
        // back as 0, and a good start of 10 still becomes 1.
        double start, stop;
    } cases[] = {
        {".ac dec 1 10 0", "AC Analysis", 1, 0},
        {".ac dec 1 -10 100", "AC Analysis", 1, 100},
        {".noise v(2) v1 dec 1 10 -1", "Noise Analysis", 1, 0},
        {".disto dec 1 10 0", "Distortion Analysis", 1, 0},
        {".ac dec 1 10 100", "AC Analysis", 10, 100},
    };
    for (const auto& [card, name, start, stop] : cases) {
        TestCircuit circuit(dividerDeck + card);
        // Inferred from the expected start, so a row whose card validly starts at 1 Hz would be
        // taken for a refused one.
        const bool refused = start == 1;
        EXPECT_EQ(circuit.result().lineErrors.find("Frequency of 0 is invalid") != std::string::npos, refused) << card;
        const AnalysisJob& job = *CKTlookupJob(deckTask(circuit), name);
        const auto ask = [&](std::string_view keyword) {
            return std::get<double>(
                CKTgetJobParam(circuit.circuit(), job, findParam(typeOf(job).params, keyword)->id).value());
        };
        EXPECT_EQ(ask("start"), start) << card;
        EXPECT_EQ(ask("stop"), stop) << card;
    }
}

}  // namespace
}  // namespace zarel::test
