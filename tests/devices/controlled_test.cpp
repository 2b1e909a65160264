// Devices that follow another part of the circuit: controlled sources, arbitrary sources and switches.
#include <algorithm>

#include "support/deck_runner.h"
#include "util/format.h"

namespace zarel::test {
namespace {

// The controls are v(in) = 1 V and i(vs) = 1 mA.
constexpr std::string_view bench = R"(
    v1 in 0 dc 1 ac 1
    r1 in sense 1k
    vs sense 0 dc 0
    rl out 0 1k
)";

// Both controls have a DC value and an AC amplitude that make v(out) equal to the gain itself. A
// current source from out to ground draws its current out of the node, so 2 mA through the 1k load
// gives -2 V.
TEST(ControlledSources, HaveOneGainInEveryAnalysis) {
    // The last three cases are controlled by the current of another source. In the last one v(a)
    // is 3 V and h1 carries -3 mA, so the output is 1k * -3m + 3 / 3 = -2 V.
    const std::pair<std::string_view, double> cases[] = {
        {"e1 out 0 in 0 2", 2},
        {"b1 out 0 v=2*v(in)", 2},
        {"e1 0 out 0 in 2", 2},
        {"g1 out 0 in 0 2m", -2},
        {"b1 out 0 i=2m*v(in)", -2},
        {"g1 0 out 0 in 2m", -2},
        {"h1 out 0 vs 2k", 2},
        {"b1 out 0 v=2k*i(vs)", 2},
        {"h1 0 out vs 2k", -2},
        {"f1 out 0 vs 2", -2},
        {"b1 out 0 i=2*i(vs)", -2},
        {"f1 0 out vs 2", 2},
        {"e1 a 0 in 0 3\nra a 0 1k\nf1 out 0 e1 1", 3},
        {"b1 a 0 v=3*v(in)\nra a 0 1k\nh1 out 0 b1 1k", -3},
        {"h1 a 0 vs 3k\nra a 0 1k\nb1 out 0 v=1k*i(h1)+v(a)/3", -2},
    };
    for (const auto& [cards, gain] : cases) {
        TestCircuit circuit(txt_format("%s%s", bench, cards));
        for (const std::string_view analysis : {".op", ".ac lin 1 1k 1k", ".tran 1 10"}) {
            const DeckResult result = circuit.run(analysis);
            ASSERT_TRUE(ranCleanly(result));
            EXPECT_TRUE(isNear(result, result.complexValue("v(out)"), gain, {1e-9}));
        }
        const DeckResult transfer = circuit.run(".tf v(out) v1");
        // The transfer function is the first column of the .tf plot.
        EXPECT_TRUE(isNear(transfer, transfer.plot().columns.at(0).at(0), gain, {1e-9}));
    }
}

TEST(ControlledSources, AnswerTheirOutput) {
    // The negative gains of g1 and f1 make all four cards put +2 V on the output, so one set of
    // answers fits them all.
    for (const std::string_view card : {"e1 out 0 in 0 2", "g1 out 0 in 0 -2m", "h1 out 0 vs 2k", "f1 out 0 vs -2"}) {
        TestCircuit circuit(txt_format("%s%s\n.op", bench, card));
        ASSERT_TRUE(ranCleanly(circuit.run()));
        const std::string_view name = card.substr(0, 2);
        EXPECT_NEAR(circuit.ask(name, "v"), 2, 1e-12) << card;
        // Current counts as positive into the source's first node. Feeding 2 mA to the load
        // therefore reads as -2 mA, and the power delivered as -4 mW.
        EXPECT_NEAR(circuit.ask(name, "i"), -2e-3, 1e-15) << card;
        EXPECT_NEAR(circuit.ask(name, "p"), -4e-3, 1e-15) << card;
    }
}

// In the third case both factors follow v(in), so the product rule doubles the slope to 2e. In the
// last one the node equation v + v^3 = 10 gives 2 V, and its derivative gives the gain 10 / (1 + 3
// * 4) = 10/13. A constant source has no gain.
TEST(ArbitrarySource, SolvesItsLawAndIsLinearisedThere) {
    const struct {
        std::string_view card;
        double voltage;
        double gain;
    } cases[] = {
        {"b1 out 0 v=5", 5, 0},
        {"b1 out 0 i=5m", -5, 0},
        {"b1 out 0 v=exp(v(in))*1k*i(vs)", std::numbers::e, 2 * std::numbers::e},
        {"b1 out 0 i=1m*(v(out)*v(out)*v(out)-10*v(in))", 2, 10.0 / 13},
    };
    for (const auto& [card, voltage, gain] : cases) {
        const DeckResult result = runDeck(txt_format("%s%s\n.options reltol=1e-7\n.op\n.ac lin 1 1k 1k", bench, card));
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, result.plot("Operating").real("v(out)")[0], voltage));
        EXPECT_TRUE(isNear(result, result.plot("AC").complex("v(out)")[0], gain));
    }
}

// So far from ground, the test of the node voltages would let the iteration stop a long way off.
TEST(ArbitrarySource, ConvergesOnItsOwnValue) {
    const DeckResult result = runDeck(R"(
        v1 base 0 dc 1000
        i1 0 a dc 1
        b1 a base i=exp(10*(v(a)-v(base)))-1
        .nodeset v(a)=1001 v(base)=1000
        .op)");
    ASSERT_TRUE(ranCleanly(result));
    // The source must take 1 A, so exp(10 x) - 1 = 1 and x = ln(2) / 10, about 69 mV. The node set
    // starts the iteration far above that, at 1 V.
    EXPECT_TRUE(isNear(result, result.value("v(a)") - 1000, std::log(2) / 10, {0, 1e-4}));
}

// Each has the threshold 5 and the hysteresis 2, and pulls `out` from 1 V down to 0.1 V.
constexpr std::string_view switches[] = {
    ".model m sw vt=5 vh=2 ron=100\ns1 out 0 control 0 m",
    ".model m csw it=5 ih=-2 ron=100\nrc control sense 1\nvs sense 0 dc 0\nw1 out 0 vs m",
};
// A closed switch of 100 ohms against 900 gives 0.1 V; an open one leaves the output at 1 V.
constexpr std::string_view pullUp = "v1 top 0 dc 1 ac 1\nr1 top out 900\n";

TEST(Switches, FlipAtTheEdgesOfTheirBand) {
    for (const std::string_view cards : switches) {
        const DeckResult result =
            runDeck(txt_format("%s%s\nvc control 0 dc 0 pwl(0 0 10 10 20 0)\n.tran 0.13 20 0 0.13", pullUp, cards));
        ASSERT_TRUE(ranCleanly(result));
        // The control rises by 1 per second and falls back from t = 10. It passes 5 + 2 = 7 at t =
        // 7 and 5 - 2 = 3 at t = 17. The csw model reaches the same band with a negative ih, its
        // current following the control through 1 ohm.
        EXPECT_TRUE(follows(result, "v(out)", [](double t) { return t > 7 && t <= 17 ? 0.1 : 1; }));
    }
}

// The capacitor rejects the step in which the switch closes, and the shorter one ends inside the band again.
TEST(Switches, DoNotFlipForARejectedTimePoint) {
    // Different step limits place the time points differently around the crossing at t = 7.
    for (const double tmax : {0.5, 0.6, 0.7, 0.8}) {
        TestCircuit circuit(txt_format("%s%s\nc1 out 0 100u\nvc control 0 dc 0 pwl(0 0 10 10)\n.options method=gear",
                                       pullUp, switches[0]));
        circuit.record("s1", "i");
        const DeckResult result = circuit.run(txt_format(".tran 1 10 0 %g", tmax));
        ASSERT_TRUE(ranCleanly(result));
        // Once closed, the switch carries v(out) over its 100 ohms; before that it carries nothing
        // but leakage.
        const auto current = [&](double t) { return t > 7 ? result.plot().at("v(out)", t) / 100 : 0; };
        EXPECT_TRUE(follows(result, "@s1[i]", current, {0, 1e-9}));
    }
}

TEST(Switches, RememberTheirPositionThroughASweep) {
    for (const std::string_view cards : switches) {
        TestCircuit circuit(txt_format("%s%s\nvc control 0 dc 0", pullUp, cards));
        EXPECT_TRUE(follows(circuit.run(".dc vc 0 10 1"), "v(out)", [](double v) { return v > 7 ? 0.1 : 1; }));
        // Downwards the switch stays closed to 3 and including it, so at 5 the output is 0.1 V
        // here but 1 V on the way up. The sweep starts at 10, beyond the band, which closes the
        // switch whatever the run before left.
        EXPECT_TRUE(follows(circuit.run(".dc vc 10 0 -1"), "v(out)", [](double v) { return v < 3 ? 1 : 0.1; }));
    }
}

// Inside the band, at 5, the card's word decides, and no word means off. At 2 the switch opens in
// spite of "on", and at 8 it closes in spite of "off".
TEST(Switches, KeepTheirStartingPositionOnlyWithinTheBand) {
    const struct {
        double control;
        std::string_view start;
        double out;
    } cases[] = {{5, "on", 0.1}, {5, "off", 1}, {5, "", 1}, {2, "on", 1}, {8, "off", 0.1}};
    for (const std::string_view cards : switches) {
        for (const auto& [control, start, out] : cases) {
            const DeckResult result =
                runDeck(txt_format("%s%s %s\nvc control 0 dc %g\n.op\n.ac lin 1 1k 1k", pullUp, cards, start, control));
            ASSERT_TRUE(ranCleanly(result));
            EXPECT_TRUE(isNear(result, result.plot("Operating").real("v(out)")[0], out));
            // The supply has an AC amplitude of 1 as well as 1 V DC, so the same divider gives the
            // same number.
            EXPECT_TRUE(isNear(result, result.plot("AC").complex("v(out)")[0], out));
        }
    }
}

}  // namespace
}  // namespace zarel::test
