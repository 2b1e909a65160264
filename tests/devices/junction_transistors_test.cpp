// The bipolar transistor, the JFET and the MESFET against their laws, and each one's analyses against each other.
//
// Terminals are held by voltage sources, so that a terminal's current is the negated current of its source.
#include <gmock/gmock.h>

#include <functional>
#include <numbers>
#include <ranges>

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
// f1 +- f2 and ic u^3/8 at 2f1 - f2. In saturation the square law has only a second harmonic; the doping tail adds a
// third.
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
// load's own 4 kT R. The MESFET's gm is beta vgst (2 + b vgst) / (1 + b vgst)^2 in saturation.
TEST(JunctionTransistors, HaveTheNoiseOfTheirCurrents) {
    constexpr double fourKT = 4 * boltzmann * referenceTemp;
    const struct {
        std::string_view deck;
        double expected;
    } cases[] = {
        {"vb b 0 dc -1 ac 1\nz1 c b 0 m\nrl c s 1k\nvs s 0 dc 5\n.model m nmf\n.noise v(c) vb lin 1 1k 1k",
         fourKT * 1e3 * (1 + 2.0 / 3 * 1e3 * 2.5e-3 * 2.3 / square(1.3))},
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

// Each source of a transistor reaches the output through the gain of its place: a current between base and emitter,
// as the base current's shot and flicker noise kf ib^af / f are, sees the base's resistance to ground rs || 1/gpi
// and then gm and the load.
TEST(JunctionTransistors, PlaceTheirNoiseSources) {
    TestCircuit circuit(R"(
        vin 1 0 dc 0.75 ac 1
        rs 1 b 1k
        q1 c b 0 m
        rl c s 1k
        vs s 0 dc 5
        .model m npn is=1e-15 kf=1e-12 af=1.5
        .options reltol=1e-9
        .noise v(c) vin lin 1 1k 1k 1)");
    const DeckResult result = circuit.run();
    ASSERT_TRUE(ranCleanly(result));
    const double ib = circuit.ask("q1", "ib");
    const double ic = circuit.ask("q1", "ic");
    const double baseToOutput = square(circuit.ask("q1", "gm") * 1e3 / (1 + 1e3 * circuit.ask("q1", "gpi")) * 1e3);
    EXPECT_TRUE(isNear(result, result.value("onoise_q1_ib"), 2 * electronCharge * ib * baseToOutput, {1e-6}));
    EXPECT_TRUE(
        isNear(result, result.value("onoise_q1_1overf"), 1e-12 * std::pow(ib, 1.5) / 1e3 * baseToOutput, {1e-6}));
    EXPECT_TRUE(isNear(result, result.value("onoise_q1_ic"), 2 * electronCharge * ic * 1e6, {1e-6}));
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

// A gate biased through 1k and fed by a current, with both ends of the channel held, has one pole where the
// conductance 1m + ggs + ggd meets the capacitance Cgs + Cgd at the bias.
TEST(JunctionTransistors, HaveThePoleOfTheirGateCapacitance) {
    for (const std::string_view device :
         {"j1 d g 0 m\n.model m njf cgs=4p cgd=1p", "z1 d g 0 m\n.model m nmf cgs=1p cgd=0.3p"}) {
        TestCircuit circuit(txt_format(
            "vin 1 0 dc -0.5\nrg 1 g 1k\n%s\nvd d 0 dc 3\n.options reltol=1e-9\n.pz g 0 g 0 cur pol", device));
        const DeckResult result = circuit.run();
        ASSERT_TRUE(ranCleanly(result));
        const std::string name(device.substr(0, 2));
        const double conductance = 1e-3 + circuit.ask(name, "ggs") + circuit.ask(name, "ggd");
        const double capacitance = circuit.ask(name, "qgs") + circuit.ask(name, "qgd");
        ASSERT_EQ(result.plot().names.size(), 1);
        EXPECT_TRUE(isNear(result, result.plot().columns[0].at(0), -conductance / capacitance, {1e-6})) << device;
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
    const std::tuple<std::string_view, double, std::string_view> devices[] = {
        {"j1 d g 0 m", -0.5, "njf beta=1m"}, {"z1 d g 0 m", -0.5, "nmf"}, {"q1 d g 0 m", 0.7, "npn is=1e-15"}};
    for (const auto& [device, gate, model] : devices) {
        const auto drain = [&](std::string_view start) {
            const DeckResult result = runDeck(txt_format(
                "vg g 0 dc %g\nrl d s 1k\nvs s 0 dc 5\n%s %s\n.model m %s\n.op", gate, device, start, model));
            EXPECT_TRUE(ranCleanly(result));
            return result.value("v(d)");
        };
        const double on = drain("");
        EXPECT_LT(on, 4.5) << device;
        EXPECT_NEAR(drain("off"), on, 1e-3 * std::abs(on)) << device;
    }
}

// A capacitor charged to v0 discharges through a forward junction of saturation current Is: C dv/dt = -I0 exp((v -
// v0) / vt), with I0 = Is exp(v0 / vt), so v = v0 - vt ln(1 + I0 t / (C vt)). The device starts from the same v0.
TEST(JunctionTransistors, StartFromTheirInitialConditions) {
    const struct {
        std::string_view device;
        double v0, saturation;
    } cases[] = {
        {"q1 0 b 0 m ic=0.7,0\n.model m npn is=1e-15 bf=100 br=1e30", 0.7, 1e-17},
        {"q1 0 b 0 m\n.model m npn is=1e-15 bf=100 br=1e30", 0.7, 1e-17},
        {"j1 0 b 0 m ic=0,0.5\n.model m njf", 0.5, 2e-14},
        {"z1 0 b 0 m icvgs=0.5\n.model m nmf", 0.5, 2e-14},
    };
    for (const auto& [device, v0, saturation] : cases) {
        const DeckResult result = runDeck(
            txt_format("cb b 0 1n\n%s\n.ic v(b)=%g\n.options reltol=1e-6 gmin=0\n.tran 10n 10u 0 10n uic", device, v0));
        ASSERT_TRUE(ranCleanly(result));
        const double start = saturation * std::exp(v0 / vt);
        EXPECT_TRUE(
            follows(result, "v(b)", [&](double t) { return v0 - vt * std::log1p(start * t / (1e-9 * vt)); }, {0, 1e-5}))
            << device;
    }
}

// At 127 degrees the saturation currents grow by (T/tnom)^xti exp((T/tnom - 1) eg / vt) and the betas by
// (T/tnom)^xtb; a zero-bias capacitance follows its junction's potential, as a diode's does. Worked out by hand from
// those laws: the potential 0.75 V falls to 0.569 V, and a JFET's 1 V to 0.902 V.
TEST(JunctionTransistors, FollowTheirTemperature) {
    const struct {
        std::string_view deck;
        std::string_view instance, keyword;
        double expected;
    } cases[] = {
        {"vb b 0 dc 0.6\nq1 b b 0 m temp=127\n.model m npn is=1e-15 xtb=1.5", "q1", "ic", 3.8864627e-3},
        {"vb b 0 dc 0.6\nq1 b b 0 m temp=127\n.model m npn is=1e-15 xtb=1.5", "q1", "ib", 2.5248047e-5},
        {"vb b 0 dc 0\nq1 b b 0 m temp=127\n.model m npn cje=1p", "q1", "cpi", 1.09284e-12},
        {"vb b 0 dc 0\nq1 b b 0 m\n.model m npn cjc=1p\n.options temp=127", "q1", "cmu", 1.09284e-12},
        {"vb b 0 dc 0\nq1 b b 0 m temp=27\n.model m npn cjc=1p tnom=127", "q1", "cmu", 9.4004298e-13},
        {"vg g 0 dc 0.3\nj1 0 g 0 m temp=127\n.model m njf", "j1", "ig", 5.4617783e-6},
        {"vg g 0 dc 0\nj1 0 g 0 m temp=127\n.model m njf cgs=1p", "j1", "qgs", 1.0688542e-12},
    };
    for (const auto& [deck, instance, keyword, expected] : cases) {
        TestCircuit circuit(txt_format("%s\n.options reltol=1e-6\n.op", deck));
        const DeckResult result = circuit.run();
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, circuit.ask(instance, keyword), expected, {1e-6})) << keyword;
    }

    // The diode's law gives the same.
    TestCircuit both(R"(
        vb b 0 dc 0
        q1 b b 0 m temp=127
        d1 b 0 dm temp=127
        .model m npn cje=1p
        .model dm d cjo=1p vj=0.75 m=0.33
        .op)");
    ASSERT_TRUE(ranCleanly(both.run()));
    EXPECT_NEAR(both.ask("q1", "cpi"), both.ask("d1", "cd"), 1e-24);

    // The MESFET works at 300.15 K whatever the circuit's temperature.
    const auto mesfet = [](double celsius) {
        TestCircuit circuit(
            txt_format("vg g 0 dc 0.3\nvd d 0 dc 1\nz1 d g 0 m\n.model m nmf cgs=1p\n.options temp=%g\n.op", celsius));
        EXPECT_TRUE(ranCleanly(circuit.run()));
        return std::array{circuit.ask("z1", "cd"), circuit.ask("z1", "cg"), circuit.ask("z1", "qgs")};
    };
    EXPECT_EQ(mesfet(127), mesfet(27));
}

// Cards for one device of each type, with every effect that changes its slopes. The device's nodes are c, b and 0.
const std::string bjtCards =
    "q1 c b 0 m\n.model m npn is=1e-15 bf=100 br=2 vaf=50 var=20 ikf=50m ikr=20m ise=1e-14 isc=1e-14 nc=1.8 rb=100 "
    "re=2 rc=10 cje=1p cjc=1p tf=1n\n";
const std::string jfetCards = "j1 c b 0 m\n.model m njf beta=1m lambda=0.02 b=0.7 rd=10 rs=20 cgs=2p cgd=1p\n";
const std::string mesfetCards = "z1 c b 0 m\n.model m nmf lambda=0.02 rd=10 rs=20 cgs=1p cgd=0.3p\n";

// What a slope test measures at one bias: the base's or gate's and the collector's or drain's.
using Measure = std::function<std::pair<double, double>(TestCircuit& circuit)>;

// Drives the base or gate and then the collector or drain with an AC source of 1 at 1 Hz, and holds the currents that
// the two sources carry against the central differences of what `measure` finds at their bias moved 0.1 mV either
// way. `part` takes the share of the admittance that the measure stands for.
void expectSlopes(const std::string& cards, double vb, double vc, std::string_view analysis, const Measure& measure,
                  const std::function<double(Complex)>& part) {
    constexpr double h = 1e-4;
    for (const std::string_view driven : {"vb", "vc"}) {
        TestCircuit circuit(
            txt_format("vb b 0 dc %g ac %d\nvc c 0 dc %g ac %d\n%s.options reltol=1e-9 abstol=1e-18 vntol=1e-12", vb,
                       driven == "vb", vc, driven == "vc", cards));
        const DeckResult ac = circuit.run(".ac lin 1 1 1");
        ASSERT_TRUE(ranCleanly(ac));
        const auto measureAt = [&](double step) {
            circuit.set(driven, "dc", (driven == "vb" ? vb : vc) + step);
            EXPECT_TRUE(ranCleanly(circuit.run(analysis)));
            return measure(circuit);
        };
        const auto [baseAbove, collectorAbove] = measureAt(h);
        const auto [baseBelow, collectorBelow] = measureAt(-h);
        const double scale = std::max(std::abs(baseAbove - baseBelow), std::abs(collectorAbove - collectorBelow)) / h;
        for (const auto& [source, slope] : {std::pair{"i(vb)", (baseAbove - baseBelow) / (2 * h)},
                                            std::pair{"i(vc)", (collectorAbove - collectorBelow) / (2 * h)}}) {
            EXPECT_TRUE(isNear(ac, part(ac.complexValue(source)), slope, {1e-3, 1e-6 * scale + 1e-15}))
                << source << " by " << driven << " at " << vb << ", " << vc;
        }
    }
}

// The small-signal conductances are the slopes of the DC currents, in every region and in both directions. Only a
// junction reversed by more than 5 vt is left out, as its conductance is that of the chord through the origin.
TEST(JunctionTransistors, HaveTheSlopesOfTheirCurrents) {
    const struct {
        const std::string& cards;
        double vb, vc;
    } cases[] = {
        {bjtCards, 0.7, 5},   {bjtCards, 0.7, 0.1},   {bjtCards, -4.3, -5},    {bjtCards, 0.6, 0.55},
        {jfetCards, -0.5, 5}, {jfetCards, -0.5, 0.5}, {jfetCards, -0.5, -0.5}, {jfetCards, -5.5, -5},
        {mesfetCards, -1, 3}, {mesfetCards, -1, 0.5}, {mesfetCards, -1, -0.5}, {mesfetCards, -3.5, -3},
    };
    const Measure sourceCurrents = [](TestCircuit& circuit) {
        const DeckResult& op = circuit.result();
        return std::pair{op.value("i(vb)"), op.value("i(vc)")};
    };
    for (const auto& [cards, vb, vc] : cases) {
        expectSlopes(cards, vb, vc, ".op", sourceCurrents, [](Complex y) { return y.real(); });
    }
}

// The small-signal capacitances are the slopes of the charges that a transient integrates, the transit time's
// growth with vbc and the current included. A terminal's charge is the sum of those that end at it, and its source
// carries -jw times that.
TEST(JunctionTransistors, HaveTheSlopesOfTheirCharges) {
    const std::string bjt =
        "q1 c b 0 0 m\n.model m npn is=1e-15 bf=100 vaf=50 ikf=20m tf=0.3n xtf=3 vtf=2 itf=10m tr=5n cje=1p mje=0.4 "
        "cjc=0.5p xcjc=0.6 cjs=0.3p\n";
    const std::string jfet = "j1 c b 0 m\n.model m njf beta=1m lambda=0.02 cgs=2p cgd=1p\n";
    const struct {
        const std::string& cards;
        double vb, vc;
    } cases[] = {
        {bjt, 0.75, 3}, {bjt, 0.75, 0.2}, {bjt, -2.3, -3}, {bjt, 0.7, 0.65}, {jfet, -0.5, 5}, {jfet, -0.5, -0.5},
    };
    const Measure bjtCharges = [](TestCircuit& circuit) {
        const auto q = [&](std::string_view keyword) { return circuit.ask("q1", keyword); };
        return std::pair{q("qbe") + q("qbc") + q("qbx"), -q("qbc") - q("qbx") - q("qcs")};
    };
    const Measure jfetCharges = [](TestCircuit& circuit) {
        return std::pair{circuit.ask("j1", "qgs") + circuit.ask("j1", "qgd"), -circuit.ask("j1", "qgd")};
    };
    for (const auto& [cards, vb, vc] : cases) {
        expectSlopes(cards, vb, vc, ".tran 1p 2p", cards[0] == 'q' ? bjtCharges : jfetCharges,
                     [](Complex y) { return -y.imag() / twoPi; });
    }
}

// A gate or base fed through a resistor, at about the corner of that resistor and the input's capacitance: a settled
// sine of 1 mV has the size and phase that the AC analysis gives.
TEST(JunctionTransistors, FollowASineAsTheirSmallSignalModelDoes) {
    const struct {
        std::string cards;
        double vb, vc;
        double frequency;
    } cases[] = {
        {bjtCards, 0.7, 5, 70e6},
        {bjtCards + ".model m npn is=1e-15 bf=100 tf=1n ptf=30 cjc=1p\n", 0.7, 5, 30e6},
        {jfetCards, -0.5, 5, 18e6},
        {mesfetCards, -1, 3, 150e6},
    };
    for (const auto& [cards, vb, vc, frequency] : cases) {
        const std::string circuit =
            txt_format("vx x 0 dc %g ac 1 sin(%g 1m %g)\nrx x b 100\nvc c 0 dc %g\n%s", vb, vb, frequency, vc,
                       cards.substr(0, cards.find(".model m", cards.find('\n'))));
        const std::string model = cards.substr(cards.rfind(".model"));
        const double period = 1 / frequency;
        const DeckResult ac = runPrecise(txt_format("%s%s.ac lin 1 %g %g", circuit, model, frequency, frequency));
        const DeckResult tran =
            runPrecise(txt_format("%s%s.tran %g %g 0 %g", circuit, model, period / 200, 20 * period, period / 200));
        ASSERT_TRUE(ranCleanly(ac));
        ASSERT_TRUE(ranCleanly(tran));
        const Complex expected = -1e-3i * ac.complexValue("i(vc)");
        const Complex found = tran.plot().fundamental("i(vc)", frequency, 20 * period);
        EXPECT_TRUE(isNear(tran, std::abs(found), std::abs(expected), {1e-2}));
        EXPECT_NEAR(std::arg(found / expected) * 180 / std::numbers::pi, 0, 1) << model;
    }
}

// A sine of 1 mV on the base or gate, then on the collector or drain, with every charge on the card: the current of
// each held terminal has the phasor that the AC analysis gives it, forward, in saturation and reversed. At these
// frequencies the charges carry as much of it as the junctions and the channel do.
TEST(JunctionTransistors, ChargeTheirTerminalsAsTheirSmallSignalModelSays) {
    constexpr double amplitude = 1e-3;
    constexpr double periods = 3;
    const std::string bjt =
        "q1 c b 0 s m\nvs s 0 dc -5\n.model m npn is=1e-15 bf=100 br=2 vaf=50 ikf=20m tf=0.3n xtf=3 vtf=2 itf=10m "
        "tr=5n cje=1p mje=0.4 cjc=0.5p xcjc=0.6 cjs=0.3p rb=50 rc=10 re=2\n";
    const struct {
        const std::string& cards;
        double vb, vc;
        double frequency;
    } cases[] = {
        {bjt, 0.75, 3, 100e6},        {bjt, 0.75, 0.2, 100e6},        {bjt, -2.3, -3, 100e6},
        {jfetCards, -0.5, 5, 100e6},  {jfetCards, -0.5, -0.5, 100e6}, {mesfetCards, -1, 3, 1e9},
        {mesfetCards, -1, -0.5, 1e9},
    };
    for (const auto& [cards, vb, vc, frequency] : cases) {
        for (const std::string_view driven : {"vb", "vc"}) {
            const auto deck = [&](const std::function<std::string(double dc)>& signal, std::string_view analysis) {
                const auto source = [&](std::string_view name, double dc) {
                    return txt_format("%s %s 0 dc %g %s\n", name, name.substr(1), dc, name == driven ? signal(dc) : "");
                };
                return txt_format(".options reltol=1e-6\n%s%s%s%s", source("vb", vb), source("vc", vc), cards,
                                  analysis);
            };
            const double period = 1 / frequency;
            const DeckResult ac = runDeck(
                deck([](double) { return std::string("ac 1"); }, txt_format(".ac lin 1 %g %g", frequency, frequency)));
            const DeckResult tran =
                runDeck(deck([&](double dc) { return txt_format("sin(%g %g %g)", dc, amplitude, frequency); },
                             txt_format(".tran %g %g 0 %g", period / 200, periods * period, period / 200)));
            ASSERT_TRUE(ranCleanly(ac));
            ASSERT_TRUE(ranCleanly(tran));
            const double largest = amplitude * std::abs(ac.complexValue(txt_format("i(%s)", driven)));
            for (const std::string_view terminal : {"vb", "vc", "vs"}) {
                const std::string current = txt_format("i(%s)", terminal);
                if (!tran.plot().has(current)) continue;
                const Complex expected = -1i * amplitude * ac.complexValue(current);
                EXPECT_TRUE(isNear(tran, tran.plot().fundamental(current, frequency, periods * period), expected,
                                   {0, 1e-3 * largest}))
                    << driven << " driven, at " << terminal;
            }
        }
    }
}

// What every analysis finds for one circuit: the output's operating point, AC response, poles and zeros, noise and
// the two harmonics.
struct Responses {
    DeckResult last;
    double bias;
    Complex gain;
    std::vector<Complex> roots;
    double noise;
    Complex second, third;
};

Responses responsesOf(const std::string& circuit) {
    const std::string sweep = "lin 1 20meg 20meg";
    TestCircuit test(".options reltol=1e-9 abstol=1e-15 vntol=1e-9\n" + circuit);
    Responses found;
    found.last = test.run(".op");
    EXPECT_TRUE(ranCleanly(found.last));
    found.bias = found.last.value("v(c)");
    found.last = test.run(".ac " + sweep);
    found.gain = found.last.complexValue("v(c)");
    found.last = test.run(".pz 1 0 c 0 vol pz");
    EXPECT_TRUE(ranCleanly(found.last));
    for (const auto& column : found.last.plot().columns) found.roots.push_back(column.at(0));
    std::ranges::sort(found.roots, {}, [](Complex s) { return std::pair{s.real(), s.imag()}; });
    found.last = test.run(".noise v(c) vin " + sweep);
    found.noise = found.last.value("onoise_spectrum");
    found.last = test.run(".disto " + sweep);
    EXPECT_TRUE(ranCleanly(found.last));
    found.second = found.last.plot(second).complex("v(c)").at(0);
    found.third = found.last.plot(third).complex("v(c)").at(0);
    return found;
}

// The p-type device under negated sources mirrors the n-type one: the operating point and the second harmonic change
// sign, the rest stays. A FET conducts alike in either direction once its ends trade their parameters; a MESFET's
// gate charge follows whichever end acts as the source by itself.
TEST(JunctionTransistors, AreSymmetricInPolarityAndDirection) {
    const struct {
        double input, supply;
        std::string_view device, flipped;
        std::string_view n, p, parameters, flippedParameters;
    } cases[] = {
        {0.75, 5, "q1 c b 0 0 m", "", "npn", "pnp",
         "is=1e-15 bf=100 br=2 vaf=50 ikf=20m ise=1e-14 isc=1e-14 rb=20 rbm=5 irb=1m rc=5 re=2 cje=1p cjc=0.5p "
         "cjs=0.3p mjs=0.3 xcjc=0.6 tf=0.3n xtf=2 vtf=3 itf=5m ptf=20 tr=5n kf=1e-16",
         ""},
        {-0.5, 10, "j1 c b 0 m", "j1 0 b c m", "njf", "pjf",
         "beta=1m lambda=0.02 b=0.8 rd=10 rs=20 cgs=2p cgd=1p kf=1e-16",
         "beta=1m lambda=0.02 b=0.8 rd=20 rs=10 cgs=1p cgd=2p kf=1e-16"},
        {-1, 5, "z1 c b 0 m", "z1 0 b c m", "nmf", "pmf", "lambda=0.02 rd=10 rs=20 cgs=1p cgd=0.3p kf=1e-16",
         "lambda=0.02 rd=20 rs=10 cgs=1p cgd=0.3p kf=1e-16"},
    };
    for (const auto& [input, supply, device, flipped, n, p, parameters, flippedParameters] : cases) {
        const auto circuit = [&](int polarity, bool flip) {
            return txt_format("vin 1 0 dc %g ac 1 distof1 10m\nrin 1 b 1k\nrl c s 2k\nvs s 0 dc %g\n%s\n.model m %s\n",
                              polarity * input, polarity * supply, flip ? flipped : device,
                              txt_format("%s %s", polarity > 0 ? n : p, flip ? flippedParameters : parameters));
        };
        const Responses reference = responsesOf(circuit(1, false));
        EXPECT_GE(reference.roots.size(), 2) << device;
        const auto same = [&](const Responses& found, double sign, std::string_view what) {
            const DeckResult& result = found.last;
            EXPECT_TRUE(isNear(result, found.bias, sign * reference.bias, {1e-6})) << what;
            EXPECT_TRUE(isNear(result, found.gain, reference.gain, {1e-6})) << what;
            ASSERT_EQ(found.roots.size(), reference.roots.size()) << what;
            for (std::size_t i = 0; i < found.roots.size(); ++i) {
                EXPECT_TRUE(isNear(result, found.roots[i], reference.roots[i], {1e-5})) << what;
            }
            EXPECT_TRUE(isNear(result, found.noise, reference.noise, {1e-6})) << what;
            EXPECT_TRUE(isNear(result, found.second, sign * reference.second, {1e-5})) << what;
            EXPECT_TRUE(isNear(result, found.third, reference.third, {1e-5})) << what;
        };
        same(responsesOf(circuit(-1, false)), -1, p);
        if (!flipped.empty()) {
            same(responsesOf(circuit(1, true)), 1, "reversed");
            same(responsesOf(circuit(-1, true)), -1, "reversed p-type");
        }
    }
}

// The noise at the output, referred to the input, has fallen by the squared gain that an AC run finds, also where
// the junctions' capacitances shape it.
TEST(JunctionTransistors, ReferTheirNoiseThroughTheirCapacitances) {
    const std::pair<std::string_view, double> devices[] = {
        {"q1 c b 0 m\n.model m npn is=1e-15 cje=2p cjc=1p tf=0.5n", 0.75},
        {"j1 c b 0 m\n.model m njf beta=1m cgs=4p cgd=1p", -0.5},
        {"z1 c b 0 m\n.model m nmf cgs=1p cgd=0.3p", -1},
    };
    for (const auto& [device, bias] : devices) {
        const std::string circuit =
            txt_format("vin 1 0 dc %g ac 1\nrin 1 b 1k\n%s\nrl c s 1k\nvs s 0 dc 5\n", bias, device);
        const DeckResult noise = runPrecise(circuit + ".noise v(c) vin dec 2 1meg 1g");
        const DeckResult ac = runPrecise(circuit + ".ac dec 2 1meg 1g");
        ASSERT_TRUE(ranCleanly(noise));
        ASSERT_TRUE(ranCleanly(ac));
        const std::vector<double> output = noise.real("onoise_spectrum");
        const std::vector<double> input = noise.real("inoise_spectrum");
        const std::vector<Complex> gain = ac.complex("v(c)");
        ASSERT_EQ(output.size(), gain.size());
        EXPECT_LT(std::abs(gain.back()), 0.5 * std::abs(gain.front())) << device;
        for (std::size_t i = 0; i < gain.size(); ++i) {
            EXPECT_TRUE(isNear(noise, output[i] / input[i], std::norm(gain[i]), {1e-6})) << device;
        }
    }
}

// A transient that stops while the collector moves fast leaves its charging currents behind; a later DC analysis
// must not see them. The transfer function is the gain at a low frequency.
TEST(JunctionTransistors, LeaveNoChargingCurrentsToLaterAnalyses) {
    const std::string deck = R"(
        vin 1 0 dc 0.7 ac 1 pulse(0.6 0.8 1n 0.1n 0.1n 10n 20n)
        rb 1 b 1k
        q1 c b 0 0 m
        rl c s 1k
        vs s 0 dc 5
        .model m npn cjs=2p cjc=1p cje=1p tf=0.1n rb=50 xcjc=0.5
    )";
    const std::string transfer = ".tf v(c) vin";
    TestCircuit alone(deck);
    const DeckResult expected = alone.run(transfer);
    ASSERT_TRUE(ranCleanly(expected));
    const DeckResult ac = alone.run(".ac lin 1 1 1");
    EXPECT_TRUE(isNear(ac, ac.complexValue("v(c)"), expected.value("Transfer_function"), {1e-6}));
    for (const std::string_view before : {".tran 1p 1.05n", ".ac lin 1 1meg 1meg", ".op"}) {
        TestCircuit circuit(deck);
        ASSERT_TRUE(ranCleanly(circuit.run(before)));
        const DeckResult found = circuit.run(transfer);
        ASSERT_TRUE(ranCleanly(found));
        for (const std::string& name : expected.plot().names) {
            EXPECT_TRUE(isNear(found, found.value(name), expected.value(name), {1e-9})) << name << " after " << before;
        }
    }
}

// During a transient the asked currents include those of the charges, so that what the terminals carry adds up to
// the power, and the substrate's current is the current of its capacitance.
TEST(JunctionTransistors, AnswerTheirChargingCurrentsDuringATransient) {
    for (const int polarity : {1, -1}) {
        TestCircuit circuit(txt_format(R"(
            vb b 0 dc %g
            vc c 0 dc %g pulse(%g %g 1n 1n 1n 3n 10n)
            vsub sub 0 dc %g
            q1 c b 0 sub m
            .model m %s cjs=2p cjc=1p cje=1p tf=0.1n tr=1n rb=50 rc=20 xcjc=0.5
            .options reltol=1e-9 abstol=1e-15
            .tran 0.02n 4n 0 0.02n)",
                                       0.7 * polarity, 2.0 * polarity, 2.0 * polarity, 0.3 * polarity, -1.0 * polarity,
                                       polarity > 0 ? "npn" : "pnp"));
        for (const std::string_view keyword : {"p", "is", "ic", "ib", "ie"}) circuit.record("q1", keyword);
        const DeckResult result = circuit.run();
        ASSERT_TRUE(ranCleanly(result));
        const RecordedPlot& plot = result.plot();
        const std::vector<double> time = plot.real("time");
        double largest = 0;
        for (std::size_t k = 1; k < time.size(); ++k) {
            const auto at = [&](std::string_view vector) { return plot.real(vector)[k]; };
            const double power = -(at("v(c)") * at("i(vc)") + at("v(b)") * at("i(vb)") + at("v(sub)") * at("i(vsub)"));
            EXPECT_TRUE(isNear(result, at("@q1[p]"), power, {1e-6, 1e-12})) << time[k];
            EXPECT_TRUE(isNear(result, at("@q1[is]"), -polarity * at("i(vsub)"), {1e-6, 1e-12})) << time[k];
            EXPECT_EQ(at("@q1[ic]") + at("@q1[ib]") + at("@q1[ie]"), 0);
            largest = std::max(largest, std::abs(at("i(vsub)")));
        }
        EXPECT_GT(largest, 1e-4);
    }
}

// A grading coefficient of 1 has the charge -vj ln(1 - v/vj), continued from fc vj on by the integral of the
// capacitance's tangent: here vbe lies above the knee, the other two junctions below it.
TEST(JunctionTransistors, HaveFiniteChargesAtTheLimitsOfTheirCards) {
    TestCircuit bjt(R"(
        vc c 0 dc 5
        vb b 0 dc 0.7
        q1 c b 0 0 m
        .model m npn cje=1p cjc=1p cjs=1p mje=1 mjc=1 mjs=1
        .tran 1n 2n)");
    ASSERT_TRUE(ranCleanly(bjt.run()));
    EXPECT_NEAR(bjt.ask("q1", "qbe"), 1e-12 * (0.75 * std::log(2) + 4 * (0.7 * 0.7 - 0.375 * 0.375) / 1.5), 1e-20);
    EXPECT_NEAR(bjt.ask("q1", "qbc"), -0.75e-12 * std::log(1 + 4.3 / 0.75), 1e-20);
    EXPECT_NEAR(bjt.ask("q1", "qcs"), -0.75e-12 * std::log(1 + 5 / 0.75), 1e-20);

    // Without a doping tail the potential may equal the threshold; a MESFET's gate charge stays finite however small
    // its potential.
    const struct {
        std::string_view device;
        double drain;
    } fets[] = {
        {"j1 d g 0 m\n.model m njf vt0=-1 pb=-1", 2.5e-5},
        {"z1 d g 0 m\n.model m nmf pb=0.4 cgs=1p cgd=0.3p", 0},
    };
    for (const auto& [device, drain] : fets) {
        const std::string deck = txt_format("vg g 0 dc -0.5 sin(-0.5 1 10meg)\nvd d 0 dc 5\n%s\n", device);
        const DeckResult tran = runDeck(deck + ".tran 1n 200n");
        const DeckResult ac = runDeck(deck + ".ac lin 1 1meg 1meg");
        ASSERT_TRUE(ranCleanly(tran));
        ASSERT_TRUE(ranCleanly(ac));
        for (const double current : tran.real("i(vg)")) EXPECT_TRUE(std::isfinite(current));
        EXPECT_TRUE(std::isfinite(std::abs(ac.complexValue("i(vg)"))));
        if (drain != 0) {
            EXPECT_TRUE(isNear(tran, -tran.real("i(vd)").front(), drain, {1e-6}));
        }
    }

    // Cards without a meaning are refused.
    const std::pair<std::string_view, std::string_view> refused[] = {
        {"j1 d g 0 m\n.model m njf vt0=-1 pb=-1 b=0.5", "m: pb must differ from vt0 unless b is 1"},
        {"z1 d g 0 m\n.model m nmf alpha=0", "m: alpha must be positive"},
    };
    for (const auto& [device, message] : refused) {
        const DeckResult result = runDeck(txt_format("vg g 0 dc -0.5\nvd d 0 dc 5\n%s\n.op", device));
        EXPECT_EQ(result.code, BadValue);
        EXPECT_THAT(result.report, testing::HasSubstr(message));
    }
}

TEST(JunctionTransistors, LimitTheKneesOfTheirCapacitances) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"q1 c b 0 m\n.model m npn fc=1.2", "Warning: BJT model m, parameter fc limited to 0.9999\n"},
        {"q1 c b 0 m\n.model m npn fc=0.9999", ""},
        {"j1 c b 0 m\n.model m njf fc=0.96", "Warning: m: Depletion cap. coefficient too large, limited to .95\n"},
        {"j1 c b 0 m\n.model m njf fc=0.95", ""},
        {"z1 c b 0 m\n.model m nmf fc=0.99", ""},
    };
    for (const auto& [device, warning] : cases) {
        TestCircuit circuit(txt_format("vb b 0 dc 0\nvc c 0 dc 1\n%s\n.op", device));
        const DeckResult first = circuit.run();
        EXPECT_EQ(first.code, Ok);
        EXPECT_EQ(first.messages, warning);
        EXPECT_EQ(circuit.run().messages, "") << device;
    }
}

// A bipolar transistor answers its flicker-noise parameters as given, 0 for one that is not; a FET takes them but
// answers neither, nor its polarity flags or the JFET's "ic".
TEST(JunctionTransistors, AnswerTheirParameters) {
    TestCircuit circuit(R"(
        vb b 0 dc 0.7
        vc c 0 dc 5
        q1 c b 0 qm off
        q2 c b 0 qa
        j1 c b 0 jm off
        z1 c b 0 zm off
        .model qm pnp
        .model qa npn kf=2e-16 af=1.5
        .model jm pjf kf=1e-15
        .model zm pmf af=1.5
        .op)");
    ASSERT_TRUE(ranCleanly(circuit.run()));
    const std::tuple<std::string_view, std::string_view, double> answers[] = {
        {"qm", "kf", 0},  {"qm", "af", 0},  {"qa", "kf", 2e-16}, {"qa", "af", 1.5},
        {"q1", "off", 1}, {"j1", "off", 1}, {"z1", "off", 1},
    };
    for (const auto& [name, keyword, value] : answers) EXPECT_EQ(circuit.ask(name, keyword), value) << keyword;
    for (const auto& [model, type] : {std::pair{"qm", "pnp"}, {"jm", "pjf"}, {"zm", "pmf"}}) {
        EXPECT_EQ(std::get<std::string>(circuit.askValue(model, "type")), type);
    }
    const std::pair<std::string_view, std::string_view> unanswered[] = {
        {"qm", "pnp"}, {"jm", "pjf"}, {"j1", "ic"}, {"jm", "kf"}, {"jm", "af"}, {"zm", "kf"}, {"zm", "af"},
    };
    for (const auto& [name, keyword] : unanswered) {
        EXPECT_THROW(circuit.askValue(name, keyword), std::invalid_argument) << name << " " << keyword;
    }
}

// The base resistance falls from rb towards rbm: with irb as the current crowds to the emitter's edge, where z tan z
// is about 3 ib / irb; without it as the base charge qb grows.
TEST(JunctionTransistors, LowerTheirBaseResistanceWithTheCurrent) {
    const auto crowded = [](double ib) {
        const double x = ib / 100e-6;
        const double z = (std::sqrt(1 + 14.59025 * x) - 1) / (2.4317 * std::sqrt(x));
        return 10 + 3 * 90 * (std::tan(z) - z) / (z * square(std::tan(z)));
    };
    const auto charged = [](double vbe) {
        const double cbe = 1e-15 * (std::exp(vbe / vt) - 1);
        return 10 + 90 / ((1 + std::sqrt(1 + 4 * cbe / 10e-3)) / 2);
    };
    for (const double vb : {0.6, 0.7, 0.8, 0.9}) {
        for (const std::string_view law : {"irb=100u", "ikf=10m"}) {
            TestCircuit circuit(
                txt_format("vb b 0 dc %g\nvc c 0 dc 5\nq1 c b 0 m\n.model m npn is=1e-15 rb=100 rbm=10 %s\n.options "
                           "reltol=1e-9\n.op",
                           vb, law));
            const DeckResult result = circuit.run();
            ASSERT_TRUE(ranCleanly(result));
            const double resistance =
                law.starts_with("irb") ? crowded(circuit.ask("q1", "ib")) : charged(circuit.ask("q1", "vbe"));
            EXPECT_TRUE(isNear(result, 1 / circuit.ask("q1", "gx"), resistance, {1e-6})) << law << " at " << vb;
            EXPECT_TRUE(isNear(result, result.value("v(b)") - result.value("v(q1#base)"),
                               into(result, "vb") * resistance, {1e-5}));
        }
    }

    // Small-signal analyses keep the resistance at the operating point, so the gain gm / (1 + gpi R) lies below the
    // slope gm / (1 + gpi r) of the DC curve, with r = d(ib R) / d ib: by 4 % at 9 mA and by 14 % at 88 mA.
    for (const auto& [vb, shortfall] : {std::pair{0.77661506, 0.041}, {0.85705239, 0.144}}) {
        TestCircuit circuit(
            txt_format("vb b 0 dc %.8f ac 1\nvc c 0 dc 5\nq1 c b 0 m\n"
                       ".model m npn is=1e-15 rb=100 rbm=10 irb=100u\n.options reltol=1e-12",
                       vb));
        const auto slope = [&](double step) {
            circuit.set("vb", "dc", vb + step);
            return circuit.run(".op").value("i(vc)");
        };
        constexpr double h = 1e-5;
        const double dcSlope = (slope(h) - slope(-h)) / (2 * h);
        circuit.set("vb", "dc", vb);
        const DeckResult ac = circuit.run(".ac lin 1 1 1");
        ASSERT_TRUE(ranCleanly(ac));
        const double ib = circuit.ask("q1", "ib");
        const double gm = circuit.ask("q1", "gm");
        const double gpi = circuit.ask("q1", "gpi");
        const double chord = crowded(ib);
        const double incremental =
            ((ib * (1 + h)) * crowded(ib * (1 + h)) - (ib * (1 - h)) * crowded(ib * (1 - h))) / (2 * h * ib);
        EXPECT_TRUE(isNear(ac, ac.complexValue("i(vc)"), -gm / (1 + gpi * chord), {1e-6}));
        EXPECT_TRUE(isNear(ac, dcSlope, -gm / (1 + gpi * incremental), {1e-4}));
        EXPECT_NEAR(1 - ac.complexValue("i(vc)").real() / dcSlope, shortfall, 1e-3);
    }
}

// An instance of area 2 is two of area 1 side by side, in every analysis.
TEST(JunctionTransistors, ScaleWithTheirArea) {
    const std::tuple<char, std::string_view, std::string_view> devices[] = {
        {'q', "c b 0 0",
         "npn is=1e-15 bf=100 vaf=50 ikf=20m ise=1e-14 rb=20 rbm=5 irb=1m rc=5 re=2 cje=1p cjc=0.5p "
         "cjs=0.3p tf=0.3n ptf=20 kf=1e-16"},
        {'j', "c b 0", "njf beta=1m lambda=0.02 b=0.8 rd=10 rs=20 cgs=2p cgd=1p kf=1e-16"},
        {'z', "c b 0", "nmf lambda=0.02 rd=10 rs=20 cgs=1p cgd=0.3p kf=1e-16"},
    };
    for (const auto& [letter, nodes, model] : devices) {
        const double input = letter == 'q' ? 0.75 : letter == 'j' ? -0.5 : -1;
        const auto circuit = [&](std::string_view instances) {
            return txt_format("vin 1 0 dc %g ac 1 distof1 10m\nrin 1 b 1k\nrl c s 2k\nvs s 0 dc 5\n%s.model m %s\n",
                              input, instances, model);
        };
        const auto line = [&](int number) { return txt_format("%c%d %s m", letter, number, nodes); };
        const Responses one = responsesOf(circuit(line(1) + " 2\n"));
        const Responses two = responsesOf(circuit(line(1) + "\n" + line(2) + "\n"));
        const DeckResult& result = two.last;
        EXPECT_TRUE(isNear(result, two.bias, one.bias, {1e-7})) << letter;
        EXPECT_TRUE(isNear(result, two.gain, one.gain, {1e-6})) << letter;
        EXPECT_TRUE(isNear(result, two.noise, one.noise, {1e-6})) << letter;
        EXPECT_TRUE(isNear(result, two.second, one.second, {1e-5})) << letter;
        EXPECT_TRUE(isNear(result, two.third, one.third, {1e-5})) << letter;
        // The second instance adds roots that cancel in pairs.
        for (const Complex root : one.roots) {
            EXPECT_LT(
                std::ranges::min(two.roots | std::views::transform([&](Complex s) { return std::abs(s - root); })),
                1e-6 * std::abs(root))
                << letter;
        }
    }
}

// The excess phase delays the transport current: its harmonics keep their size, and turn by n w td.
TEST(JunctionTransistors, DelayTheDistortionOfTheirTransportCurrent) {
    const auto products = [](std::string_view phase) {
        const DeckResult result =
            runPrecise(txt_format("vb b 0 dc 0.7 distof1 1m\nvc c 0 dc 5\nq1 c b 0 m\n.model m npn is=1e-15 tf=1n "
                                  "%s\n.disto lin 1 100meg 100meg",
                                  phase));
        EXPECT_TRUE(ranCleanly(result));
        return std::pair{result.plot(second).complex("i(vc)").at(0), result.plot(third).complex("i(vc)").at(0)};
    };
    const double wtd = twoPi * 100e6 * 1e-9 * 30 / 180 * std::numbers::pi;
    const auto [second0, third0] = products("");
    const auto [second30, third30] = products("ptf=30");
    EXPECT_NEAR(std::abs(second0), 2.120723e-7, 1e-11);
    EXPECT_NEAR(std::abs(second30 / second0 - std::polar(1.0, -2 * wtd)), 0, 1e-6);
    EXPECT_NEAR(std::abs(third30 / third0 - std::polar(1.0, -3 * wtd)), 0, 1e-6);
}

}  // namespace
}  // namespace zarel::test
