// Resistors, capacitors and coupled inductors against their closed forms.
#include <algorithm>

#include "support/deck_runner.h"
#include "util/format.h"

namespace zarel::test {
namespace {

// Runs small decks of passive elements and checks waveforms, spectra and answered device
// parameters against values worked out by hand. A test that needs a single run can pass its deck
// to runDeck; one that records device quantities, changes a parameter or runs again keeps a
// TestCircuit. The success of a run is asserted before its results are read, so a failed analysis
// ends the test there.
constexpr std::string_view seriesRlc = R"(
    v1 in 0 dc 0 ac 1 pwl(0 0 1n 1)
    r1 in a 10
    l1 a out 1m
    c1 out 0 1u
)";

TEST(SeriesRlc, AcIsTheSecondOrderLowPass) {
    const DeckResult result = TestCircuit(seriesRlc).run(".ac dec 10 100 1meg");
    ASSERT_TRUE(ranCleanly(result));
    const auto lowPass = [](double f) {
        const Complex s(0, twoPi * f);
        // RC = 10 * 1u = 1e-5 and LC = 1m * 1u = 1e-9, which puts the resonance near 5.03 kHz,
        // inside the sweep.
        return 1.0 / (1.0 + s * 1e-5 + s * s * 1e-9);
    };
    EXPECT_TRUE(follows(result, "v(out)", lowPass, {1e-9}));
}

TEST(SeriesRlc, RingsAfterAStepWithEitherMethod) {
    for (const std::string_view method : {"trap", "gear"}) {
        TestCircuit circuit(txt_format("%s.options method=%s", seriesRlc, method));
        circuit.record("c1", "i");
        circuit.record("c1", "p");
        circuit.record("l1", "p");
        circuit.record("r1", "p");
        circuit.record("v1", "p");
        const DeckResult result = circuit.run(".tran 1u 150u 0 0.1u");
        ASSERT_TRUE(ranCleanly(result));

        const std::vector<double> out = result.real("v(out)");
        const auto peak = std::ranges::max_element(out);
        // With R/2L = 5000/s and a ringing frequency of 31225 rad/s, the first peak comes at pi /
        // 31225 = 100.6 us and reaches 1 + exp(-0.503) = 1.6047. The 1 ns edge of the source is
        // too short to matter.
        EXPECT_TRUE(isNear(result, *peak, 1.6047, {5e-3}));
        EXPECT_TRUE(isNear(result, result.real("time")[peak - out.begin()], 100.6e-6, {5e-3}));

        // One current flows through all, and what the source delivers the others absorb.
        const RecordedPlot& plot = result.plot();
        const auto loopCurrent = [&](double t) { return plot.at("i(l1)", t); };
        const auto absorbed = [&](double t) {
            return plot.at("@r1[p]", t) + plot.at("@l1[p]", t) + plot.at("@c1[p]", t);
        };
        EXPECT_TRUE(follows(result, "@c1[i]", loopCurrent, {0, 2.5e-8}));
        EXPECT_TRUE(follows(result, "@v1[p]", absorbed, {0, 2.5e-8}));
    }
}

TEST(Capacitor, StartsFromItsOwnOrTheNodesInitialCondition) {
    const DeckResult result = runDeck(R"(
        c1 1 0 1u ic=2
        r1 1 0 1k
        c2 2 0 1u
        r2 2 0 1k
        .ic v(1)=7 v(2)=3
        .tran 10u 1m 0 10u uic)");
    ASSERT_TRUE(ranCleanly(result));
    // RC is 1 ms, the final time, so one factor 1/e remains. The ic=2 on c1 wins over .ic v(1)=7,
    // while c2 has none and takes the 3 V of its node.
    EXPECT_TRUE(isNear(result, result.value("v(1)"), 2 * std::exp(-1), {1e-4}));
    EXPECT_TRUE(isNear(result, result.value("v(2)"), 3 * std::exp(-1), {1e-4}));
}

// The exponential makes the first iteration fail. What that has left in the solution is not a starting charge.
TEST(Capacitor, StartsFromTheOperatingPointWhenTheFirstStepIsRetried) {
    TestCircuit circuit(R"(
        v1 1 0 dc 0 exp(0 1 0 0.5u 1)
        r1 1 2 1
        c1 2 0 10u
        r2 1 3 1
        b1 3 0 i=1e-12*exp(40*v(3))
        .tran 1m 10m)");
    const DeckResult result = circuit.run();
    ASSERT_TRUE(ranCleanly(result));
    const double firstStep = result.plot().scale[1];
    ASSERT_LT(firstStep, 1e-6);
    // At most 1 V lies across the 1 ohm of r1, so no more than 1 A can charge c1. After a step h
    // from zero, v(2) stays below h / 10u, say 0.05 V for 0.5 us; a larger value means that the
    // charge did not start at zero.
    EXPECT_LT(result.real("v(2)")[1], firstStep / 10e-6);
}

TEST(CoupledInductors, DecayInTheirTwoModesFromTheInitialCurrents) {
    TestCircuit circuit(R"(
        l1 1 0 1m ic=1
        r1 1 0 1
        l2 2 0 1m
        r2 2 0 1
        k1 l1 l2 0.5
        .tran 10u 1m 0 10u uic)");
    const DeckResult result = circuit.run();
    ASSERT_TRUE(ranCleanly(result));
    for (const double t : {1e-6, 0.3e-3, 1e-3}) {
        // M is 0.5 mH, so equal currents see 1.5 mH and opposite ones 0.5 mH, each against 1 ohm.
        // Currents of 1 and 0 put one half in each mode: the halves add up to i(l1) and cancel in
        // i(l2) at t = 0.
        const double common = std::exp(-t / 1.5e-3) / 2;
        const double differential = std::exp(-t / 0.5e-3) / 2;
        EXPECT_TRUE(isNear(result, result.plot().at("i(l1)", t), common + differential, {0, 1e-4}));
        EXPECT_TRUE(isNear(result, result.plot().at("i(l2)", t), common - differential, {0, 1e-4}));
    }
}

// "k" is given as the coefficient and asked as M = k sqrt(L1 L2), which only a prepare makes.
TEST(CoupledInductors, AskTheirMutualInductanceAfterAPrepare) {
    TestCircuit circuit(R"(
        i1 0 1 dc 1
        l1 1 0 1m
        l2 2 0 4m
        r2 2 0 1
        k1 l1 l2 0.5)");
    EXPECT_EQ(circuit.ask("k1", "k"), 0);
    ASSERT_TRUE(ranCleanly(circuit.run(".op")));
    // 0.5 * sqrt(1m * 4m) = 1 mH.
    EXPECT_NEAR(circuit.ask("k1", "k"), 1e-3, 1e-15);
    EXPECT_NEAR(circuit.ask("k1", "coefficient"), 1e-3, 1e-15);

    ASSERT_EQ(circuit.set("k1", "k", ParamValue(1.0)), Ok);
    ASSERT_TRUE(ranCleanly(circuit.run(".op")));
    EXPECT_NEAR(circuit.ask("k1", "k"), 2e-3, 1e-15);
    // No direct current flows in l2, so its flux is M times the 1 A in l1.
    EXPECT_NEAR(circuit.ask("l2", "flux"), 2e-3, 1e-15);
}

TEST(CoupledInductors, TransformInAcAndHoldTheirFluxAtDc) {
    TestCircuit circuit(R"(
        i1 0 1 dc 2 ac 1
        l1 1 0 1m
        l2 2 0 4m
        r2 2 0 1e12
        k1 l1 l2 0.5)");
    // The second pass repeats the analysis on the same circuit and must give the same answer, so
    // nothing may pile up from one run to the next.
    for (int run = 0; run < 2; ++run) {
        const DeckResult result = circuit.run(".ac dec 1 1k 100k");
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(follows(result, "v(2)", [](double f) { return Complex(0, twoPi * f * 1e-3); }));
    }

    ASSERT_TRUE(ranCleanly(circuit.run(".op")));
    EXPECT_NEAR(circuit.ask("l1", "flux"), 2e-3, 1e-12);
    EXPECT_NEAR(circuit.ask("l2", "flux"), 2e-3, 1e-12);
    EXPECT_EQ(circuit.ask("l1", "v"), 0);
}

TEST(Resistor, TakesItsValueFromSizeAndTemperature) {
    // The value is rsh * (l - narrow) / (w - narrow), with defw for a missing w: 100 * (11u - 1u)
    // / (3u - 1u) = 500. A resistance on the card overrides the size. Temperature then scales
    // either by 1 + tc1 * dT + tc2 * dT^2, with dT counted from tnom or 27 degrees: 200 * (1 +
    // 1e-3 * 10^2) = 220.
    const struct {
        std::string_view cards;
        double resistance;
        std::string_view messages = "";
    } cases[] = {
        {"r1 1 0 m l=10u w=2u\n.model m r rsh=100", 500},
        {"r1 1 0 m l=10u w=2u temp=37\n.model m r rsh=100 tc1=0.01", 550},
        {"r1 1 0 m l=11u\n.model m r rsh=100 narrow=1u defw=3u", 500},
        {"r1 1 0 200 m l=10u\n.model m r rsh=100 tc2=1e-3 tnom=17", 220},
        {"r1 1 0 200 m\n.model m r tc1=0.01\n.options temp=77", 300},
        {"r1 1 0 m l=10u\n.model m r", 1000, "Warning: r1: resistance=0, set to 1000\n"},
    };
    for (const auto& [cards, resistance, messages] : cases) {
        const DeckResult result = runDeck(txt_format("i1 0 1 dc 1\n%s\n.op", cards));
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, result.value("v(1)"), resistance, {1e-12}));
        EXPECT_EQ(result.messages, messages);
    }
}

TEST(Capacitor, TakesItsValueFromAreaAndPerimeter) {
    TestCircuit circuit(R"(
        v1 1 0 dc 1
        c1 1 0 m l=21u
        .model m c cj=1e-3 cjsw=1e-9 narrow=1u defw=11u
        .op)");
    ASSERT_TRUE(ranCleanly(circuit.run()));
    // Narrowing leaves 20u by 10u: 1e-3 * 2e-10 for the area plus 1e-9 * 60u for the perimeter.
    EXPECT_NEAR(circuit.ask("c1", "capacitance"), 2e-13 + 6e-14, 1e-25);
    EXPECT_EQ(circuit.ask("c1", "i"), 0);
}

TEST(ThermalNoise, OfADividerIsThatOfItsOutputResistance) {
    for (const std::string_view lower :
         {"r2 2 0 1k", "r2 2 0 1k m temp=200\n.model m r", "s2 2 0 1 0 m\n.model m sw ron=1k vt=0.5"}) {
        const DeckResult result =
            runDeck(txt_format("v1 1 0 dc 1 ac 1\nr1 1 2 1k\n%s\n.noise v(2) v1 dec 1 1 100", lower));
        ASSERT_TRUE(ranCleanly(result));
        // Two 1k in parallel make 500 ohms, and 4kT * 500 at 27 degrees is about 8.288e-18. The
        // lower resistor with temp=200 has to give the same figure, and so does the switch, which
        // v1 closes to its ron.
        EXPECT_TRUE(isNear(result, result.value("onoise_spectrum"), 8.2879e-18, {1e-4}));
    }
}

}  // namespace
}  // namespace zarel::test
