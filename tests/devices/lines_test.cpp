// The lossless, the lossy and the uniform RC line against the solutions of the telegrapher's equations.
#include <algorithm>
#include <numeric>

#include "engine/database.h"
#include "support/deck_runner.h"
#include "util/format.h"

namespace zarel::test {
namespace {

using Samples = std::initializer_list<std::pair<double, double>>;

// Some expected voltages are 0, so the tolerance has to be absolute. The ASSERT leaves only this
// helper, and the calling test carries on with its next statement.
void expectSamples(const DeckResult& result, Samples samples, double tolerance) {
    ASSERT_TRUE(ranCleanly(result));
    for (const auto& [time, voltage] : samples) {
        EXPECT_TRUE(isNear(result, result.plot().at("v(b)", time), voltage, {0, tolerance})) << "at " << time;
    }
}

// A line from a to b, driven through one resistor and loaded with another.
std::string terminated(std::string_view line, std::string_view drive, double source, double load) {
    // Every card ends in a newline, so a caller can append further cards such as .options or .tran
    // directly. The line's cards come last for the same reason.
    return txt_format("vs s 0 %s\nrs s a %g\nrl b 0 %g\n%s\n", drive, source, load, line);
}

std::string lossy(std::string_view values) {
    // The model card is last and has no newline at its end, so more keywords can still be appended
    // to it, as the tests do with rlcLine.
    return txt_format("o1 a 0 b 0 m\n.model m ltra %s", values);
}

// Both have 50 ohms and 1 ns.
const std::string losslessLines[] = {"t1 a 0 b 0 z0=50 td=1n", lossy("r=0 l=250n c=100p len=0.2")};

// The impedance is sqrt(250n / 100p) = 50 ohms and the delay sqrt(250n * 100p) = 5 ns. The 50 ohms
// of series resistance make the settled voltage between two 50 ohm ends 50 / 150 = 1/3.
const std::string rlcLine = lossy("r=50 l=250n c=100p len=1");
// The ramp leaves at 1 ns and is complete at 2 ns, so behind the 5 ns of rlcLine nothing may show
// at the load before 6 ns.
constexpr std::string_view step = "dc 0 pwl(0 0 1n 0 2n 1)";

// What arrives at the load of a 50 ohm, 1 ns line, one delay and then every round trip after the drive. Between 25
// and 100 ohms, 8/9 of the drive arrives and each round trip reflects -1/9 of it.
double reflections(double t, double (*drive)(double t), double source = 25, double load = 100) {
    // 25 ohms reflect -25/75 = -1/3 and 100 ohms 50/150 = 1/3. A matched end reflects 0, and then
    // only the term k = 0 remains, because pow(0, 0) is 1.
    const auto reflected = [](double r) { return (r - 50) / (r + 50); };
    double sum = 0;
    // The drive must be 0 at negative times, since the sum also asks for waves that have not
    // arrived yet. With the steepest ends used here, 1000 and 10 ohms, a round trip keeps about
    // -0.6, so 200 terms leave a negligible rest.
    for (int k = 0; k < 200; ++k) {
        sum += std::pow(reflected(source) * reflected(load), k) * drive(t - (2 * k + 1) * 1e-9);
    }
    // The source launches 50/75 = 2/3 of the drive and the load raises it by 1 + 1/3, which gives
    // the 8/9.
    return (1 + reflected(load)) * 50 / (50 + source) * sum;
}

TEST(LosslessLines, ReflectAStep) {
    for (const std::string& line : losslessLines) {
        TestCircuit circuit(terminated(line, "dc 0 pwl(0 0 1n 0 1.1n 1)", 25, 100));
        // The second run on the same circuit must give the same samples, so no wave from the first
        // may survive in the histories.
        for (int run = 0; run < 2; ++run) {
            // The step leaves at 1 ns and reaches the load at 2, 4 and 6 ns. The samples lie
            // between arrivals: 8/9, then 8/9 * (1 - 1/9) = 0.790123, then 8/9 * (1 - 1/9 + 1/81)
            // = 0.801097.
            expectSamples(circuit.run(".tran 0.01n 10n 0 0.02n"),
                          {{1.5e-9, 0}, {3e-9, 0.888889}, {5e-9, 0.790123}, {7e-9, 0.801097}}, 1e-4);
        }
    }
}

TEST(LosslessLines, FollowTheReflectionsOfARamp) {
    // It rises to 1 at 0.5 us and is back at 0 at 1 us. The max clips it to 0 before time 0, as
    // reflections() needs.
    const auto triangle = [](double t) { return std::max(0.0, 1 - std::abs(t / 0.5e-6 - 1)); };
    for (const std::string& line : losslessLines) {
        const DeckResult result =
            TestCircuit(terminated(line, "dc 0 pwl(0 0 0.5u 1 1u 0)", 25, 100)).run(".tran 10n 1u");
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(follows(result, "v(b)", [&](double t) { return reflections(t, triangle); }, {0, 1e-4}));
    }
}

// A run much longer than the delay need not step within it: the waves that leave during a step arrive on the
// parabola that ends at the far port, and reflections that go to and fro within the step still add up.
TEST(LosslessLine, StepsFarPastItsDelayWhileItsWavesRunSmooth) {
    const auto sine = [](double t) { return t > 0 ? std::sin(twoPi * 1e4 * t) : 0.0; };
    // The pairs cover mild reflections, strong ones that take many round trips to die out, and
    // none at all.
    const struct { double source, load; } ends[] = {{25, 100}, {1000, 10}, {50, 50}};
    for (const auto [source, load] : ends) {
        const DeckResult result =
            runDeck(terminated("t1 a 0 b 0 z0=50 td=1n", "dc 0 sin(0 1 10k)", source, load) + ".tran 1u 200u");
        ASSERT_TRUE(ranCleanly(result));
        const std::vector<double>& times = result.plot().scale;
        std::vector<double> steps(times.size());
        // adjacent_difference copies the first time unchanged into steps[0]; the entries after it
        // are the real steps.
        std::adjacent_difference(times.begin(), times.end(), steps.begin());
        // 1000 ns is a thousand delays, so at least one step must have been that much longer than
        // the line.
        EXPECT_GT(*std::ranges::max_element(steps), 1000e-9) << source << " to " << load;
        EXPECT_TRUE(follows(result, "v(b)", [&](double t) { return reflections(t, sine, source, load); }, {0, 1e-4}));
    }
}

TEST(LosslessLines, LandOnTheArrivalOfAReversal) {
    for (const std::string& line : losslessLines) {
        const DeckResult result =
            TestCircuit(terminated(line, "dc 0 pwl(0 -1 0.37n 0 0.74n -1)", 50, 50)).run(".tran 0.1n 3n 0 0.1n");
        // The drive turns round at 0.37 ns and the turn reaches the load 1 ns later. The first
        // time point from 1.369 ns on must be that arrival, which the step limit of 0.1 ns alone
        // would not ensure.
        const double landing = *std::ranges::lower_bound(result.plot().scale, 1.369e-9);
        EXPECT_TRUE(isNear(result, landing, 1.37e-9, {1e-9}));
    }
}

// Charged to 1 V and matched at both ends, a line gives 0.5 V for one delay. An earlier run must not change that.
TEST(LosslessLines, DischargeFromTheirInitialConditions) {
    // Both forms charge each end to 1 V with no current. An arriving wave then acts as 1 V behind
    // 50 ohms, and the 50 ohm end halves it.
    for (const std::string_view line : {"t1 a 0 b 0 z0=50 td=1n ic=1,0,1,0",
                                        ".model m ltra r=0 l=250n c=100p len=0.2 lininterp\no1 a 0 b 0 m v1=1 v2=1"}) {
        TestCircuit circuit(terminated(line, "dc 0", 50, 50));
        // Without uic the run starts from the operating point of a 0 V source, so the initial
        // conditions must not show. It comes first to leave a history behind for the uic run.
        expectSamples(circuit.run(".tran 0.01n 2n"), {{0.5e-9, 0}}, 1e-9);
        expectSamples(circuit.run(".tran 0.01n 2n uic"), {{0.1e-9, 0.5}, {0.9e-9, 0.5}, {1.2e-9, 0}}, 1e-9);
    }
}

// The peak of the sine lies between two stored points, and rel is too large for it to count as a corner.
TEST(LossyLine, OvershootsItsHistoryOnlyWithQuadraticInterpolation) {
    const std::pair<std::string_view, bool> cases[] = {{"", true}, {"lininterp", false}, {"mixedinterp", false}};
    for (const auto& [option, overshoots] : cases) {
        const std::string line = lossy(txt_format("r=0 l=250n c=100p len=0.2 rel=3 %s", option));
        const DeckResult result =
            TestCircuit(terminated(line, "dc 0 sin(0 1 0.7g)", 50, 50)).run(".tran 0.1n 1.6n 0 0.08n");
        // A matched line without loss only delays v(a), so a higher peak at v(b) can come only
        // from the interpolation. The 1e-9 absorbs rounding.
        EXPECT_EQ(std::ranges::max(result.real("v(b)")) > std::ranges::max(result.real("v(a)")) + 1e-9, overshoots)
            << option;
    }
}

// With a and b joined, the resistors divide the drive by 100 / (25 + 100) = 0.8.
TEST(LosslessLine, WithoutDelayIsAWire) {
    const DeckResult result =
        TestCircuit(terminated("t1 a 0 b 0 z0=50 td=0", "dc 0 sin(0 1 1)", 25, 100)).run(".tran 0.1 1");
    EXPECT_TRUE(follows(result, "v(b)", [](double t) { return 0.8 * std::sin(twoPi * t); }, {0, 1e-9}));
}

// A quarter wave turns the 100 ohm load into 50 * 50 / 100 = 25 ohms at the input, so 1 A gives 25
// V there. The far end lags by 90 degrees, at -j * 50 V.
TEST(LosslessLine, OfAQuarterWaveInvertsItsLoad) {
    const DeckResult result = runDeck("i1 0 a dc 0 ac 1\nt1 a 0 b 0 z0=50 f=1g nl=0.25\nrl b 0 100\n.ac lin 1 1g 1g");
    EXPECT_TRUE(isNear(result, result.complexValue("v(a)"), 25));
    EXPECT_TRUE(isNear(result, result.complexValue("v(b)"), {0, -50}));
}

TEST(LossyLine, AcFollowsItsChainMatrix) {
    // The four cases leave out nothing but g, then l, then r, and last both l and c.
    const struct {
        double r, l, g, c;
    } cases[] = {{50, 250e-9, 0, 100e-12}, {50, 0, 0, 100e-12}, {0, 250e-9, 0, 100e-12}, {50, 0, 0.01, 0}};
    for (const auto& [r, l, g, c] : cases) {
        const auto gain = [&](double f) {
            const Complex z(r, twoPi * f * l);
            const Complex y(g, twoPi * f * c);
            const Complex x = std::sqrt(z * y) * 1.5;
            const Complex sinhByX = std::sinh(x) / x;
            // With A = D = cosh(x), B = z * len * sinh(x) / x and C = y * len * sinh(x) / x, 50
            // ohms at both ends give v(b) / vs = 1 / (A + B / 50 + 50 * C + D).
            return 1.0 / (2.0 * std::cosh(x) + (z / 50.0 + y * 50.0) * 1.5 * sinhByX);
        };
        const std::string line = lossy(txt_format("r=%g l=%g g=%g c=%g len=1.5", r, l, g, c));
        const DeckResult result = TestCircuit(terminated(line, "dc 0 ac 1", 50, 50)).run(".ac dec 3 1k 1g");
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(follows(result, "v(b)", gain, {1e-9}));
    }
    const DeckResult result = TestCircuit(terminated(rlcLine, "dc 0 ac 1", 50, 50)).run(".ac lin 1 10meg 10meg");
    EXPECT_TRUE(isNear(result, result.complexValue("v(b)"), {0.3143957, -0.1081391}, {0, 1e-6}));
}

TEST(LossyLine, RestsAtItsOperatingPoint) {
    // The far port's reference node sits 1 V above ground. The line must work from the voltage
    // across each port, so v(b) is the load voltage plus 1.
    const auto lifted = [](std::string_view values) {
        return txt_format("vs s 0 dc 1\nrs s a 50\no1 a 0 b ret m\nrl b ret 50\nvr ret 0 dc 1\n.model m ltra %s",
                          values);
    };
    // With r = 1 and g = 1e-10 over 1e5, sqrt(r g) len is 1 and sqrt(r / g) is 1e5 ohms, so 1 A
    // into the open line leaves 1e5 / sinh(1) at its end.
    const std::pair<std::string, double> cases[] = {
        {terminated(rlcLine, "dc 1", 50, 50), 1.0 / 3},
        {lifted("r=50 l=250n c=100p len=1"), 1 + 1.0 / 3},
        {lifted("r=50 c=100p len=1"), 1 + 1.0 / 3},
        {lifted("l=250n c=100p len=1"), 1.5},
        {"vs a 0 dc 1\n" + lossy("r=1 g=1 len=1"), 1 / std::cosh(1)},
        {"is 0 a dc 1\n" + lossy("r=1 g=1e-10 len=1e5"), 1e5 / std::sinh(1)},
    };
    for (const auto& [cards, voltage] : cases) {
        TestCircuit circuit(cards);
        for (const std::string_view analysis : {".op", ".tran 0.1n 20n"}) {
            const DeckResult result = circuit.run(analysis);
            ASSERT_TRUE(ranCleanly(result));
            EXPECT_TRUE(follows(result, "v(b)", [&](double) { return voltage; }, {1e-9}));
        }
    }
}

// Without storage a line is the same two-port at every frequency and every time: open, it gives 1 / cosh(sqrt(r g)
// len).
TEST(RgLine, DividesAlikeInEveryAnalysis) {
    TestCircuit circuit("vs a 0 dc 1 ac 1\n" + lossy("r=1 g=1 len=1"));
    for (const std::string_view analysis : {".op", ".ac dec 1 1k 1g", ".tran 1n 10n"}) {
        const DeckResult result = circuit.run(analysis);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(follows(result, "v(b)", [](double) { return 1 / std::cosh(1); }, {1e-9})) << analysis;
    }
}

// The values are those of the inverse Laplace transform.
TEST(RlcLine, PassesAStepWithEveryInterpolation) {
    for (const std::string_view option : {"", " lininterp", " mixedinterp", " nosteplimit"}) {
        // The front comes through as 0.5 * exp(-50 / 100) = 0.303, and the voltage then creeps up
        // to 1/3. The sample at 5.9 ns catches anything that arrives before the delay is over.
        expectSamples(
            TestCircuit(terminated(rlcLine + std::string(option), step, 50, 50)).run(".tran 0.1n 100n 0 0.1n"),
            {{5.9e-9, 0}, {8e-9, 0.313103}, {12e-9, 0.328225}, {20e-9, 0.333273}, {100e-9, 1.0 / 3}}, 5e-5);
    }
}

TEST(RlcLine, SettlesAtItsResistance) {
    // The 1 ohm ends reflect nearly everything, so that line rings for many round trips before it
    // settles at 1 / (1 + 10 + 1). The last case rises within 1e-14 s, almost a jump.
    const struct {
        std::string cards;
        std::string_view analysis;
        double voltage;
        double tolerance;
    } cases[] = {
        {terminated(lossy("r=10 l=250n c=100p len=1"), step, 1, 1), ".tran 0.1n 1u", 1.0 / 12, 3e-4},
        {terminated(rlcLine + " truncdontcut", step, 50, 50), ".tran 10n 8u", 1.0 / 3, 0.02},
        {terminated(rlcLine + " truncdontcut nosteplimit", step, 50, 50), ".tran 1n 400n", 1.0 / 3, 0.02},
        {terminated(rlcLine, "dc 0 pwl(0 0 1n 0 1.00001n 1)", 50, 50), ".tran 0.1n 60n 0 0.1n", 1.0 / 3, 5e-4},
    };
    for (const auto& [cards, analysis, voltage, tolerance] : cases) {
        const DeckResult result = TestCircuit(cards).run(analysis);
        ASSERT_TRUE(ranCleanly(result));
        // One voltage near its target would not reveal a NaN or an infinity elsewhere in the run,
        // so the whole trace is checked.
        EXPECT_TRUE(std::ranges::all_of(result.real("v(b)"), [](double v) { return std::isfinite(v); })) << cards;
        EXPECT_TRUE(isNear(result, result.value("v(b)"), voltage, {0, tolerance}));
    }
}

TEST(RlcLine, StaysRightWithCompactedHistories) {
    // The circuit is kept in a variable because its accepted times are examined after the run.
    TestCircuit circuit(terminated(rlcLine, step, 50, 50) + ".options trytocompact");
    const DeckResult result = circuit.run(".tran 0.1n 300n");
    expectSamples(result, {{12e-9, 0.328225}, {100e-9, 1.0 / 3}, {300e-9, 1.0 / 3}}, 2e-3);
    EXPECT_EQ(result.messages, "Warning: m: using linear interpolation because trytocompact option specified\n");
    // The plot keeps its points while the accepted times are thinned out, so fewer than a quarter
    // as many may remain.
    EXPECT_LT(circuit.circuit().acceptedTimes.size(), result.plot().scale.size() / 4);
}

// No keyword turns the error control on, but the parameter's id does.
TEST(RlcLine, TakesShorterStepsUnderErrorControl) {
    constexpr int fullControl = 26;
    for (const std::string_view search : {"", " truncnr"}) {
        const std::string line = rlcLine + " truncdontcut" + std::string(search);
        TestCircuit circuit(terminated(line, "dc 0 sin(0 1 50meg)", 50, 50) + ".options reltol=1e-5");
        const DeckResult uncontrolled = circuit.run(".tran 5n 300n 0 5n");
        // The parameter is set on the live model between two runs with the same .tran line, so the
        // error control is the only difference between them.
        ASSERT_EQ(CKTsetModelParam(*circuit.circuit().models[CKTtypeByName("LTRA")][0], fullControl, 1), Ok);
        const DeckResult controlled = circuit.run(".tran 5n 300n 0 5n");
        ASSERT_TRUE(ranCleanly(controlled));
        EXPECT_GT(controlled.plot().scale.size(), 1.25 * uncontrolled.plot().scale.size()) << search;
        EXPECT_TRUE(isNear(controlled, controlled.value("v(b)"), uncontrolled.value("v(b)"), {0, 0.02}));
    }
}

// The values are those of the diffusion series.
TEST(RcLines, DiffuseAStepToTheOpenEnd) {
    for (const std::string& line :
         {lossy("r=1k c=1n len=1"), std::string("u1 a b 0 m l=1\n.model m urc cperl=1n k=1.2")}) {
        // By 1 us, one time constant of 1k * 1n, the first term dominates: 1 - 4 / pi * exp(-pi^2
        // / 4) = 0.892. The open end keeps the current there at zero.
        expectSamples(runDeck("vs a 0 dc 0 pwl(0 0 1n 1)\n" + line + "\n.tran 5n 2u 0 5n"),
                      {{0.2e-6, 0.22678}, {0.5e-6, 0.62876}, {1e-6, 0.89189}}, 2e-3);
    }
}

std::string ladder(std::string_view instance, std::string_view model) {
    // With a length of 1, the totals equal the values per length: 1k and 1n. The instance text
    // goes on the u1 card and the model text on the .model card.
    return txt_format("vs a 0 dc 0 ac 1\nu1 a b 0 m l=1 %s\n.model m urc rperl=1k cperl=1n %s\n", instance, model);
}

TEST(UniformRcLine, AddsUpToTheWholeLine) {
    // A fractional n is cut to a whole number, 4.9 to 4, and a given n wins over the count that k
    // would lead to.
    const struct {
        std::string_view instance;
        std::string_view model;
        double lumps;
    } cases[] = {{"", "", 16},   {"", "fmax=1meg", 3},  {"", "k=1", 3},
                 {"n=1", "", 1}, {"n=4.9", "k=0.5", 4}, {"", "isperl=1e-20", 16}};
    for (const auto& [instance, model, lumps] : cases) {
        TestCircuit open(ladder(instance, model));
        const DeckResult charging = open.run(".ac lin 1 1 1");
        EXPECT_EQ(open.ask("u1", "n"), lumps);
        // At 1 Hz the drop across 1k is negligible, so the source sees the whole 1n whatever the
        // number of lumps. The sign is that of a current the source delivers.
        EXPECT_TRUE(isNear(charging, charging.complexValue("i(vs)").imag(), -twoPi * 1e-9));

        // Drawing 1 uA out of b through the full 1k gives -1 mV. The tiny gmin keeps leakage out
        // of that sum.
        const DeckResult conducting = runDeck(ladder(instance, model) + "i1 0 b dc -1u\n.options gmin=1e-18\n.op");
        EXPECT_TRUE(isNear(conducting, conducting.value("v(b)"), -1e-3));
    }
}

// A line of no lumps joins nothing, whether it is built so or rebuilt so: its far end sees only the load.
TEST(UniformRcLine, OfNoLumpsLeavesItsEndsApart) {
    constexpr std::string_view load = "rl b 0 1k\n";
    constexpr std::string_view analysis = ".ac lin 1 1 1";
    // The comparisons are exact: with no path from a to b and none from a to ground, not even a
    // small current may flow.
    const auto expectApart = [&](const DeckResult& result) {
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_EQ(result.complexValue("v(b)"), Complex(0));
        EXPECT_EQ(result.complexValue("i(vs)"), Complex(0));
    };
    for (const std::string_view model : {"", "isperl=1e-20"}) {
        // 0.5 is cut to 0, while -2 is still reported as -2, yet neither may build a lump.
        for (const double lumps : {0.0, 0.5, -2.0}) {
            TestCircuit circuit(ladder(txt_format("n=%g", lumps), model) + std::string(load));
            expectApart(circuit.run(analysis));
            expectApart(circuit.run(".op"));
            EXPECT_EQ(circuit.ask("u1", "n"), std::trunc(lumps));
        }

        TestCircuit circuit(ladder("", model) + std::string(load));
        // Going from 3 to 0 must take the old lumps away, and going back to 3 must build them
        // again.
        for (const double lumps : {3.0, 0.0, 3.0}) {
            circuit.set("u1", "n", lumps);
            const DeckResult result = circuit.run(analysis);
            if (lumps == 0) {
                expectApart(result);
            } else {
                // The line's 1k and the 1k load halve the 1 V, as the capacitance hardly counts at
                // 1 Hz.
                EXPECT_TRUE(isNear(result, result.complexValue("v(b)"), 0.5, {0, 1e-5}));
            }
        }
    }
}

TEST(UniformRcLine, IsRebuiltFromItsPresentValuesForEveryRun) {
    constexpr std::string_view analysis = ".ac lin 1 100k 100k";
    for (const std::string_view model : {"", "isperl=1e-20 rsperl=1m"}) {
        TestCircuit circuit(ladder("", model));
        const DeckResult first = circuit.run(analysis);
        // The expected value is 1 / cosh(sqrt(j * 0.628)), with 0.628 = 2 pi * 100k * 1k * 1n, for
        // an open line.
        EXPECT_TRUE(isNear(first, first.complexValue("v(b)"), {0.92278, -0.29442}, {0, 5e-4}));
        // Nodes left over from the first run or added twice would change the list of names.
        EXPECT_EQ(circuit.run(analysis).plot().names, first.plot().names);

        // The count goes down, up and down again on one circuit, and each result must match a
        // circuit that was built with that count from the start.
        for (const double lumps : {3.0, 20.0, 1.0}) {
            circuit.set("u1", "n", lumps);
            const DeckResult altered = circuit.run(analysis);
            const DeckResult fresh = TestCircuit(ladder(txt_format("n=%g", lumps), model)).run(analysis);
            ASSERT_TRUE(ranCleanly(altered));
            EXPECT_TRUE(isNear(altered, altered.complexValue("v(b)"), fresh.complexValue("v(b)"), {1e-9}));
        }
    }
}

}  // namespace
}  // namespace zarel::test
