// The bipolar transistor, the JFET and the MESFET against their laws, and each one's analyses against each other.
//
// Terminals are held by voltage sources, so that a terminal's current is the negated current of its source.
#include <gmock/gmock.h>

#include "engine/constants.h"
#include "support/deck_runner.h"
#include "util/format.h"

namespace zarel::test {
namespace {

using namespace std::complex_literals;

constexpr double vt = ENGvtNominal;

constexpr std::string_view second = "DISTORTION - 2nd harmonic";
constexpr std::string_view third = "DISTORTION - 3rd harmonic";
constexpr std::string_view sum = "DISTORTION - IM: f1+f2";
constexpr std::string_view difference = "DISTORTION - IM: f1-f2";
constexpr std::string_view mix = "DISTORTION - IM: 2f1-f2";

DeckResult runPrecise(std::string_view deck) {
    return runDeck(txt_format(".options reltol=1e-6\n%s", deck));
}

// The current that flows out of a source into the terminal that it holds.
double into(const DeckResult& result, std::string_view source) {
    return -result.value(txt_format("i(%s)", source));
}

// With the emitter or source at 0 V: the currents into the collector and base, or the drain alone.
TEST(JunctionTransistors, CarryTheCurrentsOfTheirLaws) {
    const std::string bjt = "q1 c b 0 m\n.model m npn is=1e-15 bf=100 br=2 vaf=50 ikf=50m\n";
    const std::string jfet = "j1 c b 0 m\n.model m njf beta=1m lambda=0.02";
    const std::string mesfet = "z1 c b 0 m\n.model m nmf lambda=0.02\n";
    const struct {
        std::string device;
        double vb, vc;
        double ic, ib;
    } cases[] = {
        {bjt, 0.7, 5, 609.4307e-6, 5.674681e-6},
        {bjt, 0.7, 0.1, 536.8893e-6, 11.61456e-6},
        {bjt, -4.3, -5, -843.2580e-6, 283.7342e-6},
        // beta (1 + lambda vds) vgst^2 in saturation, beta (1 + lambda vds) vds (2 vgst - vds) below.
        {jfet + "\n", -0.5, 5, 2.475e-3, 0},
        {jfet + "\n", -0.5, 0.5, 1.2625e-3, 0},
        // The cubic tail: u^2 (b + (1 - b) u / (pb - vt0)) in place of u^2.
        {jfet + " b=0.7\n", -0.5, 5, 2.10375e-3, 0},
        {jfet + " b=0.7\n", -0.5, 0.5, 1.123625e-3, 0},
        // beta (1 + lambda vds) vgst^2 / (1 + b vgst), times 1 - (1 - alpha vds / 3)^3 below saturation.
        {mesfet, -1, 3, 2.038462e-3, 0},
        {mesfet, -1, 0.5, 1.366809e-3, 0},
    };
    for (const auto& [device, vb, vc, ic, ib] : cases) {
        const DeckResult result = runPrecise(txt_format("vb b 0 dc %g\nvc c 0 dc %g\n%s.op", vb, vc, device));
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, into(result, "vc"), ic, {1e-6}));
        EXPECT_TRUE(isNear(result, into(result, "vb"), ib, {1e-6, 1e-11}));
    }
}

// Power is what the terminals take in, whatever the polarity, and the asked currents add up to none.
TEST(JunctionTransistors, AnswerTheirPowerInBothPolarities) {
    for (const int polarity : {1, -1}) {
        TestCircuit circuit(txt_format(R"(
            vb b 0 dc %g
            vc c 0 dc %g
            q1 c b 0 m
            .model m %s is=1e-15 bf=100 br=2 vaf=50 ikf=50m
            .options reltol=1e-6
            .op)",
                                       0.7 * polarity, 5.0 * polarity, polarity > 0 ? "npn" : "pnp"));
        const DeckResult result = circuit.run();
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, circuit.ask("q1", "p"), 3.051126e-3, {1e-6}));
        EXPECT_TRUE(isNear(result, circuit.ask("q1", "ic"), 609.4307e-6, {1e-6}));
        EXPECT_EQ(circuit.ask("q1", "ic") + circuit.ask("q1", "ib") + circuit.ask("q1", "ie"), 0);
        EXPECT_EQ(circuit.ask("q1", "is"), 0);
    }
    const std::pair<std::string_view, std::string_view> fets[] = {{"j1", "jf beta=1m"}, {"z1", "mf"}};
    for (const auto& [name, card] : fets) {
        for (const int polarity : {1, -1}) {
            TestCircuit circuit(txt_format("vg g 0 dc %g\nvd d 0 dc %g\n%s d g 0 m\n.model m %c%s\n.op",
                                           -0.5 * polarity, 5.0 * polarity, name, polarity > 0 ? 'n' : 'p', card));
            const DeckResult result = circuit.run();
            ASSERT_TRUE(ranCleanly(result));
            EXPECT_TRUE(isNear(result, circuit.ask(name, "p"), 5 * polarity * into(result, "vd"), {1e-9}));
            EXPECT_GT(circuit.ask(name, "p"), 0);
        }
    }
}

// The magnitude of a source's current in the first point of a distortion plot.
double distortion(const DeckResult& result, std::string_view plot, std::string_view source) {
    return std::abs(result.plot(plot).complex(txt_format("i(%s)", source)).at(0));
}

// With u = A / vt, the products of ic exp(u cos w1t + u cos w2t) are ic u^2/4 at 2f1, ic u^3/24 at 3f1, ic u^2/2 at
// f1 +- f2 and ic u^3/8 at 2f1 - f2. Below pinch-off a square law has a second harmonic of its curvature alone.
TEST(JunctionTransistors, DistortTheirCurrentsByTheirCurvature) {
    const std::string bjt = "vb b 0 dc 0.7 distof1 1m distof2 1m\nvc c 0 dc 5\nq1 c b 0 m\n.model m npn is=1e-15\n";
    const std::string jfet = "vb b 0 dc -0.5 distof1 0.1\nvc c 0 dc 5\nj1 c b 0 m\n.model m njf beta=1m lambda=0.02";
    const double ic = 567.4684e-6;
    const double u = 1e-3 / vt;
    const struct {
        std::string deck;
        std::string_view plot;
        double expected;
    } cases[] = {
        {bjt + ".disto lin 1 1k 1k", second, ic * u * u / 4},
        {bjt + ".disto lin 1 1k 1k", third, ic * u * u * u / 24},
        {bjt + ".disto lin 1 1k 1k 0.9", sum, ic * u * u / 2},
        {bjt + ".disto lin 1 1k 1k 0.9", difference, ic * u * u / 2},
        {bjt + ".disto lin 1 1k 1k 0.9", mix, ic * u * u * u / 8},
        {jfet + "\n.disto lin 1 1k 1k", second, 5.5e-6},
        {jfet + "\n.disto lin 1 1k 1k", third, 0},
        {jfet + " b=0.7\n.disto lin 1 1k 1k", second, 6.325e-6},
        {jfet + " b=0.7\n.disto lin 1 1k 1k", third, 2.75e-8},
    };
    for (const auto& [deck, plot, expected] : cases) {
        const DeckResult result = runPrecise(deck);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, distortion(result, plot, "vc"), expected, {1e-4, 1e-20})) << plot;
    }
    EXPECT_NEAR(ic * u * u / 4, 2.120723e-7, 1e-13);
}

// The gate or base current of charges: Q''/2 A^2/2 at 2f1 grows with 2w. The JFET conducts backwards, and each gate
// junction has its own capacitance, 4p to the source at -5.5 V and 1p to the drain at -0.5 V; the BJT's base
// charge is tr cbc with the collector as the emitter.
TEST(JunctionTransistors, DistortTheirCurrentsByTheirCharges) {
    const struct {
        std::string_view deck;
        std::string_view plot;
        double expected;
    } cases[] = {
        {"vg g 0 dc -1 distof1 10m\nvd d 0 dc 3\nz1 d g 0 m\n.model m nmf cgs=1p cgd=0.3p\n.disto lin 1 100meg 100meg",
         second, 5.974994e-9},
        {"vg g 0 dc -1 distof1 10m\nvd d 0 dc 3\nz1 d g 0 m\n.model m nmf cgs=1p cgd=0.3p\n.disto lin 1 100meg 100meg",
         third, 8.45427e-12},
        {"vg g 0 dc -0.5 distof1 0.1\nvs s 0 dc 5\nj1 0 g s m\n.model m njf cgs=4p cgd=1p\n.disto lin 1 1meg 1meg",
         second, 1.234182e-8},
        {"vg g 0 dc 0.7 distof1 1m\nve e 0 dc 5\nq1 0 g e m\n.model m npn is=1e-15 tr=100n\n.disto lin 1 1meg 1meg",
         second, 3.40582e-7},
    };
    for (const auto& [deck, plot, expected] : cases) {
        const DeckResult result = runPrecise(deck);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, distortion(result, plot, "vg"), expected, {1e-4})) << plot;
    }
}

// Shot noise of the collector current 2 q ic and the channel's thermal noise (8/3) kT gm, each across 1k, with the
// load's own 4 kT R.
TEST(JunctionTransistors, HaveTheNoiseOfTheirCurrents) {
    const struct {
        std::string_view deck;
        double expected;
    } cases[] = {
        {"vb b 0 dc 0.7 ac 1\nq1 c b 0 m\nrl c s 1k\nvs s 0 dc 5\n.model m npn is=1e-15\n.noise v(c) vb lin 1 1k 1k",
         1.984144e-16},
        {"vb b 0 dc -0.5 ac 1\nj1 c b 0 m\nrl c s 1k\nvs s 0 dc 10\n.model m njf beta=1m\n.noise v(c) vb lin 1 1k 1k",
         4.972726e-17},
    };
    for (const auto& [deck, expected] : cases) {
        const DeckResult result = runPrecise(deck);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, result.value("onoise_spectrum"), expected, {1e-4}));
    }
}

// Fed by a current, the base-emitter admittance gm / bf + s tf gm has its pole at -1 / (bf tf), also with the roles
// of the collector and the emitter exchanged.
TEST(JunctionTransistors, HaveThePoleOfTheirTransitTime) {
    for (const std::string_view device :
         {"q1 c b 0 m\n.model m npn is=1e-15 bf=100 tf=1n", "q1 0 b c m\n.model m npn is=1e-15 br=100 tr=1n"}) {
        const DeckResult result =
            runPrecise(txt_format("i1 0 b dc 5u\n%s\nrl c s 1k\nvs s 0 dc 5\n.pz b 0 c 0 cur pol", device));
        ASSERT_TRUE(ranCleanly(result));
        ASSERT_EQ(result.plot().names.size(), 1);
        EXPECT_TRUE(isNear(result, result.plot().columns[0].at(0), -1e7, {1e-3}));
    }
}

// A diode-connected npn on 1 uA, however high its emitter, and FETs that start off.
TEST(JunctionTransistors, ConvergeFromAnyStart) {
    for (const double emitter : {0.0, 30.0, 100.0}) {
        TestCircuit circuit(txt_format("i1 0 b dc 1u\nq1 b b e m\nve e 0 dc %g\n.model m npn\n.op", emitter));
        const DeckResult result = circuit.run();
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, result.value("v(b)") - emitter, 0.59529, {0, 1e-4})) << emitter;
        EXPECT_TRUE(isNear(result, circuit.ask("q1", "vbe"), 0.59529, {0, 1e-4})) << emitter;
    }
    for (const std::string_view device : {"j1 d g 0 m", "z1 d g 0 m"}) {
        const auto drain = [&](std::string_view start) {
            const DeckResult result =
                runDeck(txt_format("vg g 0 dc -0.5\nrl d s 1k\nvs s 0 dc 5\n%s %s\n.model m %s\n.op", device, start,
                                   device[0] == 'j' ? "njf beta=1m" : "nmf"));
            EXPECT_TRUE(ranCleanly(result));
            return result.value("v(d)");
        };
        const double on = drain("");
        EXPECT_LT(on, 4);
        EXPECT_NEAR(drain("off"), on, 1e-3 * std::abs(on));
    }
}

// The zero-bias capacitance of a junction follows its potential with the temperature, as a diode's does.
TEST(JunctionTransistors, ScaleTheirCapacitancesWithTemperature) {
    TestCircuit circuit(R"(
        vb b 0 dc 0
        q1 b b 0 m temp=127
        d1 b 0 dm temp=127
        .model m npn cje=1p
        .model dm d cjo=1p vj=0.75 m=0.33
        .op)");
    const DeckResult result = circuit.run();
    ASSERT_TRUE(ranCleanly(result));
    EXPECT_TRUE(isNear(result, circuit.ask("q1", "cpi"), 1.09284e-12, {1e-5}));
    EXPECT_TRUE(isNear(result, circuit.ask("q1", "cpi"), circuit.ask("d1", "cd"), {1e-12}));
}

}  // namespace
}  // namespace zarel::test
