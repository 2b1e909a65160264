// Independent sources: their waveforms, their breakpoints and the value that each analysis takes.
#include <algorithm>

#include "support/deck_runner.h"
#include "util/format.h"

namespace zarel::test {
namespace {

// Compares independent sources with formulas written out beside each deck. The expected waveforms
// are built from ramp, which climbs from 0 to 1 between two times, and settling, which approaches
// 1 exponentially; scaled sums and differences of these give pulses, exponentials and piecewise
// linear curves. Most decks put the same drive on a voltage source and on a current source into 1
// ohm, so that both nodes should show the same number. Further tests cover the time points at
// corners, the value used without dc, the AC phasor, and the answers of a source to ask.
double ramp(double t, double from, double to) {
    return std::clamp((t - from) / (to - from), 0.0, 1.0);
}

double settling(double t, double from, double tau) {
    return t > from ? 1 - std::exp(-(t - from) / tau) : 0;
}

// The print step is 0.1 and the final time 10.
TEST(Waveforms, FollowTheirFormulasOnBothSources) {
    // Missing times fall back on the run: pulse(1 3) rises within one print step, sine(1 2) makes
    // one cycle in the final time, and exp(0 1) starts at 0.1 and turns back at 0.2. Zero edges
    // count as missing, so pulse(0 1 2 0 0 3) rises from 2 to 2.1 and falls from 5.1 to 5.2. A
    // zero delay in exp is kept.
    const struct {
        std::string_view waveform;
        double (*value)(double t);
    } cases[] = {
        {"pulse(1 3 0.5 0.25 0.5 1 4)",
         [](double t) { return 1 + 2 * (ramp(std::fmod(t, 4), 0.5, 0.75) - ramp(std::fmod(t, 4), 1.75, 2.25)); }},
        {"pulse(1 3)", [](double t) { return 1 + 2 * ramp(t, 0, 0.1); }},
        {"pulse(0 1 2 0 0 3)", [](double t) { return ramp(t, 2, 2.1) - ramp(t, 5.1, 5.2); }},
        {"sin(1 2 0.7 3 0.2)",
         [](double t) { return t < 3 ? 1 : 1 + 2 * std::sin(twoPi * 0.7 * (t - 3)) * std::exp(-0.2 * (t - 3)); }},
        {"sine(1 2)", [](double t) { return 1 + 2 * std::sin(twoPi * t / 10); }},
        {"exp(1 3 2 0.5 6 1.5)", [](double t) { return 1 + 2 * (settling(t, 2, 0.5) - settling(t, 6, 1.5)); }},
        {"exp(0 1)", [](double t) { return settling(t, 0.1, 0.1) - settling(t, 0.2, 0.1); }},
        {"exp(0 1 0)", [](double t) { return settling(t, 0, 0.1) - settling(t, 0.1, 0.1); }},
        {"pwl(1 2 3 6 4 6 8 -2)", [](double t) { return 2 + 4 * ramp(t, 1, 3) - 8 * ramp(t, 4, 8); }},
        {"pwl(0 0 2 1 2 5 6 1)", [](double t) { return t <= 2 ? t / 2 : 5 - 4 * ramp(t, 2, 6); }},
        {"pwl(0 0 2 1 7)", [](double t) { return ramp(t, 0, 2); }},
        {"pwl(3 4)", [](double) { return 4.0; }},
        // Where the times fall back, a time lies on the first segment that rises over it.
        {"pwl(0 0 4 2 2 6 8 1)", [](double t) { return t <= 4 ? 2 * ramp(t, 0, 4) : 6 - 5 * ramp(t, 2, 8); }},
        {"pwl(5 1 3 2 7 4)", [](double t) { return t <= 5 ? 1 : 2 + 2 * ramp(t, 3, 7); }},
    };
    for (const auto& [waveform, value] : cases) {
        // The dc 9 differs from the waveforms, so a source that stayed at its dc value in the
        // transient would be noticed.
        const DeckResult result =
            runDeck(txt_format("v1 1 0 dc 9 %s\ni1 0 2 dc 9 %s\nr2 2 0 1\n.tran 0.1 10", waveform, waveform));
        ASSERT_TRUE(ranCleanly(result));
        // A pwl source holds its first value before its first time and its last value after its
        // last, and a time without a value at the end is ignored. At a jump such as the one at t =
        // 2 the earlier value still holds.
        EXPECT_TRUE(follows(result, "v(1)", value, {0, 1e-9}));
        EXPECT_TRUE(follows(result, "v(2)", value, {0, 1e-9}));
    }
}

// Frequency modulation turns cycles into radians with 2 pi to nine decimals in the voltage source and in full in the
// current source, which parts the two waves by a radian over 1e9 cycles.
TEST(Waveforms, ModulateTheirFrequencyWithTheirOwnTwoPi) {
    // The carrier of 1e8 tells the two constants apart, as it runs through 1e9 cycles in 10 s. In
    // the slower cases the difference stays far below the tolerance. A zero carrier or a missing
    // signal frequency becomes one over the final time, here 0.1.
    const struct {
        std::string_view waveform;
        double (*value)(double t, double w);
    } cases[] = {
        {"sffm(1 2 0.9 3 0.2)",
         [](double t, double w) { return 1 + 2 * std::sin(w * 0.9 * t + 3 * std::sin(w * 0.2 * t)); }},
        {"sffm(0 1 0 2)", [](double t, double w) { return std::sin(w * 0.1 * t + 2 * std::sin(w * 0.1 * t)); }},
        {"sffm(0 1 1e8 0.5 3e7)",
         [](double t, double w) { return std::sin(w * 1e8 * t + 0.5 * std::sin(w * 3e7 * t)); }},
    };
    for (const auto& [waveform, value] : cases) {
        const DeckResult result =
            runDeck(txt_format("v1 1 0 dc 9 %s\ni1 0 2 dc 9 %s\nr2 2 0 1\n.tran 0.1 10", waveform, waveform));
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(follows(result, "v(1)", [&](double t) { return value(t, 6.283185308); }, {0, 1e-4}));
        EXPECT_TRUE(follows(result, "v(2)", [&](double t) { return value(t, twoPi); }, {0, 1e-4}));
    }
}

// The largest step is 2 ms, so breakpoints within 100 ns of each other are merged.
TEST(Waveforms, PostEveryCornerAfterOneHasBeenMergedAway) {
    constexpr double minBreak = 100e-9;
    const auto every10ms = [](double first) {
        std::vector<double> times;
        for (int k = 0; k < 10; ++k) times.push_back(first + k * 10e-3);
        return times;
    };
    // The pulses have 1 ns edges, whose second corner is merged into the first. For i1 the falling
    // corner is checked, 1m + 100u. With the delay of -3m the period ends before the pulse does,
    // and the rise of the next one is over at -3m + 10m + 1m = 8 ms. In the last case 5 ms and
    // 5.00005 ms merge, and the corners after them must still be met.
    const struct {
        std::string_view sources;
        std::vector<double> corners;
    } cases[] = {
        {"v1 1 0 pulse(0 1 1m 1n 1n 100u 10m)", every10ms(1e-3)},
        {"i1 1 0 pulse(0 1 1m 1n 1n 100u 10m)", every10ms(1.1e-3)},
        {"v1 1 0 pulse(0 1 -3m 1m 1m 20m 10m)", every10ms(8e-3)},
        {"v1 1 0 pwl(0 0 5m 0 5m 1 33.3m 1 33.4m 0 77.7m 1)", {5e-3, 33.3e-3, 33.4e-3, 77.7e-3}},
        {"v1 1 0 pwl(0 0 5m 1 33.3m 0)\ni2 1 0 pwl(0 0 5.00005m 1 44.4m 0)", {5e-3, 33.3e-3, 44.4e-3}},
    };
    for (const auto& [sources, corners] : cases) {
        // The transient runs twice, so that breakpoints have to be posted afresh for the second
        // one.
        const DeckResult result = runDeck(txt_format("%s\nr1 1 0 1\n.tran 1m 100m\n.tran 1m 100m", sources));
        ASSERT_TRUE(ranCleanly(result));
        ASSERT_EQ(result.plots.size(), 2);
        for (const RecordedPlot& plot : result.plots) {
            for (const double corner : corners) {
                // Takes the first time point not earlier than 100 ns before the corner. The
                // corners lie before the final 100 ms, so there is one to find.
                const double landing = *std::ranges::lower_bound(plot.scale, corner - minBreak);
                EXPECT_TRUE(isNear(result, landing, corner, {0, minBreak}));
            }
        }
    }
}

TEST(Waveforms, ShowEveryPulseOfATrainWithSteepEdges) {
    const DeckResult result = runDeck("v1 1 0 pulse(0 1 1m 1n 1n 100u 10m)\n.tran 1m 100m");
    // 1.05 ms is the middle of the first pulse, which lasts 100 us. A step that jumped over a
    // pulse would read 0 there.
    for (int k = 0; k < 10; ++k) EXPECT_TRUE(isNear(result, result.plot().at("v(1)", 1.05e-3 + k * 10e-3), 1));
}

TEST(Sources, WithoutDcWarnAndGiveTheirValueAtTimeZero) {
    const struct {
        std::string_view source;
        double voltage;
        std::string_view messages;
    } cases[] = {
        {"v1 1 0 dc 5 pulse(2 3)", 5, ""},
        {"v1 1 0 pulse(2 3)", 2, "Warning: v1: no DC value, transient time 0 value used\n"},
        {"v1 1 0 ac 1", 0, "Warning: v1: has no value, DC 0 assumed\n"},
        {"i1 0 1 sffm(4 1 1k)", 4, "Warning: Source i1 has no DC value, transient time 0 value used\n"},
        {"i1 0 1", 0, "Warning: Source i1 has no value, DC 0 assumed\n\n"},
        {"i1 0 1 c=3", 3, ""},
    };
    // An AC value alone does not count as a value for DC. The warnings are compared in full, and
    // they are worded differently for the two kinds of source.
    for (const auto& [source, voltage, messages] : cases) {
        const DeckResult result = runDeck(txt_format("%s\nr1 1 0 1\n.op", source));
        EXPECT_TRUE(isNear(result, result.value("v(1)"), voltage));
        EXPECT_EQ(result.messages, messages);
    }
}

TEST(Sources, DriveAcWithMagnitudeAndPhase) {
    // A magnitude left out is 1 and a phase left out is 0, so acphase=180 alone gives -1. Without
    // any AC drive the phasor is 0.
    const std::pair<std::string_view, Complex> cases[] = {
        {"", 0}, {"ac", 1}, {"ac 2", 2}, {"ac 2 90", {0, 2}}, {"acphase=180", -1}, {"acmag=3 acphase=-90", {0, -3}},
    };
    for (const auto& [drive, phasor] : cases) {
        const DeckResult result =
            runDeck(txt_format("v1 1 0 dc 0 %s\ni1 0 2 dc 0 %s\nr2 2 0 1\n.ac lin 1 1k 1k", drive, drive));
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, result.complexValue("v(1)"), phasor));
        EXPECT_TRUE(isNear(result, result.complexValue("v(2)"), phasor));
    }
}

TEST(Sources, ACurrentSourceAnswersThePowerOfItsWaveform) {
    TestCircuit circuit("i1 0 1 dc 7 pwl(0 0 1 2)\nr1 1 0 3\n.tran 0.1 1");
    circuit.record("i1", "p");
    circuit.record("i1", "v");
    const DeckResult result = circuit.run();
    EXPECT_TRUE(follows(result, "@i1[v]", [](double t) { return 6 * t; }));
    // The current 2t into 3 ohms makes 6t volts. The source delivers this power, and a current
    // source answers that as negative.
    EXPECT_TRUE(follows(result, "@i1[p]", [](double t) { return -12 * t * t; }));
}

TEST(Sources, RefuseABadListAndKeepTheirWaveform) {
    using List = std::vector<double>;
    TestCircuit circuit("v1 1 0 sin(0 1 1k)");
    EXPECT_EQ(circuit.set("v1", "pulse", List{1}), BadParam);
    EXPECT_EQ(circuit.set("v1", "ac", List{1, 2, 3}), BadParam);
    EXPECT_EQ(circuit.set("v1", "distof2", List{1, 2, 3}), BadParam);
    // The refused lists must leave no trace: the function and the coefficients are still those of
    // the sine on the card.
    EXPECT_EQ(circuit.ask("v1", "function"), 2);
    EXPECT_EQ(std::get<List>(circuit.askValue("v1", "coeffs")), (List{0, 1, 1000}));
}

}  // namespace
}  // namespace zarel::test
