// The MOSFETs of levels 1, 2, 3 and 6: their currents against closed forms, their slopes against differences of
// operating points, and one amplifier seen by every analysis. Each check runs four ways: n-channel and its p-channel
// mirror, each also with drain and source exchanged on the element line.
#include <cmath>
#include <numbers>
#include <type_traits>
#include <vector>

#include "devices/device_table.h"
#include "engine/circuit.h"
#include "support/deck_runner.h"
#include "util/format.h"

namespace zarel::test {
namespace {

constexpr double fourKT = 4 * 1.380649e-23 * 300.15;  // J, at 27 C

// A card whose threshold changes sign with the channel.
struct Card {
    std::string parameters;  // without `vto`
    double vto;

    std::string model(std::string_view name, int polarity) const {
        return txt_format(".model %s %s vto=%g %s", name, polarity > 0 ? "nmos" : "pmos", polarity * vto, parameters);
    }
};

const Card squareLaw{"kp=50u", 1};
const Card cardA{"level=2 tox=25n nsub=1e16 xj=0.3u delta=2 uexp=0.15 vmax=5e4 nfs=1e11", 0.7};
const Card cardB{"level=3 tox=25n nsub=1e16 xj=0.3u delta=2 eta=0.1 theta=0.1 vmax=1e5 nfs=1e11", 0.7};

// Cards that leave out what the cards of the checks above give, or give what they leave out.
const Card variedCards[] = {
    {"gamma=0.5 lambda=0.02 kp=50u", 1},
    {"level=2 tox=25n vmax=5e4 nfs=1e11 gamma=0.5 lambda=0.01", 0.7},
    {"level=2 tox=25n nsub=1e16 ucrit=2e4 uexp=0.2 neff=2", 0.7},
    {"level=3 tox=25n vmax=1e5 theta=0.1 eta=0.1 gamma=0.4", 0.7},
    {"level=3 tox=25n nsub=1e16 vmax=1e5 kappa=0.5 nfs=1e11 xj=0.3u", 0.7},
    {"level=6 gamma=0.4 lambda=0.02 lambda1=0.01 sigma=0.02 nc=1.2 nv=0.6", 1},
};

std::string withLevel(const Card& card, int level) {
    return txt_format("level=%d %s", level, card.parameters);
}

struct Way {
    int polarity;   // -1 for the p-channel mirror
    bool reversed;  // drain and source exchanged on the element line
};

constexpr Way fourWays[] = {{1, false}, {-1, false}, {1, true}, {-1, true}};

std::string describe(const Way& way) {
    return txt_format("%s%s", way.polarity > 0 ? "n-channel" : "p-channel", way.reversed ? ", reversed" : "");
}

struct Bias {
    double vgs, vds, vbs;
};

// The device between held terminals, the source at 0 V; `drive` gets the AC input or the distortion source.
std::string heldDeck(const Card& card, const Bias& bias, const Way& way, std::string_view drive = "",
                     std::string_view element = "") {
    const auto source = [&](std::string_view name, double value) {
        return txt_format("%s %c 0 dc %.12g %s\n", name, name[1], way.polarity * value, name == drive ? "ac 1" : "");
    };
    return source("vd", bias.vds) + source("vg", bias.vgs) + source("vb", bias.vbs) +
           txt_format("m1 %s b k l=2u w=10u %s\n%s\n.options reltol=1e-7 abstol=1e-16\n",
                      way.reversed ? "0 g d" : "d g 0", element, card.model("k", way.polarity));
}

// The current into the drain terminal, in the n-channel frame.
double drainCurrent(const Card& card, const Bias& bias, const Way& way) {
    const DeckResult result = runDeck(heldDeck(card, bias, way) + ".op");
    EXPECT_TRUE(ranCleanly(result));
    return -way.polarity * result.value("i(vd)");
}

TEST(Mosfet, CarriesTheCurrentsOfClosedForms) {
    const Card level1{"kp=50u gamma=0.5 lambda=0.02", 1};
    const Card level1Hot{"kp=50u gamma=0.5 lambda=0.02 tnom=100", 1};
    const Card level6{"level=6 lambda=0.02", 1};
    const struct {
        const Card* card;
        std::string_view element;
        Bias bias;
        double id, gm, gds, gmbs;  // A, S; a slope of -1 is not checked
    } cases[] = {
        {&level1, "", {3, 5, -1}, 4.234276e-4, 4.825818e-4, 7.698683e-6, 9.537860e-5},
        {&level1, "", {3, 0.5, -1}, 1.899864e-4, 1.262500e-4, 3.206099e-4, 2.495235e-5},
        {&level1, "", {3, 5, 0.3}, 6.045426e-4, 5.766268e-4, 1.099168e-5, 1.861055e-4},
        {&level1Hot, "temp=100", {3, 5, -1}, 4.234276e-4, 4.825818e-4, 7.698683e-6, 9.537860e-5},
        {&level1Hot, "temp=100", {3, 0.5, -1}, 1.899864e-4, 1.262500e-4, 3.206099e-4, 2.495235e-5},
        {&level1Hot, "temp=100", {3, 5, 0.3}, 6.045426e-4, 5.766268e-4, 1.099168e-5, 1.861055e-4},
        {&level6, "", {3, 5, 0}, 5.5e-4, 2.75e-4, 1e-5, 0},
        {&level6, "", {3, 1, 0}, 2.968745e-4, -1, -1, -1},
    };
    for (const auto& [card, element, bias, id, gm, gds, gmbs] : cases) {
        for (const Way& way : fourWays) {
            TestCircuit circuit(heldDeck(*card, bias, way, "", element) + ".op");
            const DeckResult result = circuit.run();
            ASSERT_TRUE(ranCleanly(result));
            SCOPED_TRACE(describe(way));
            EXPECT_TRUE(isNear(result, -way.polarity * result.value("i(vd)"), id, {1e-5}));
            EXPECT_TRUE(isNear(result, circuit.ask("m1", "p"), id * bias.vds, {1e-5}));
            if (gm < 0) continue;
            EXPECT_TRUE(isNear(result, circuit.ask("m1", "gm"), gm, {1e-5}));
            EXPECT_TRUE(isNear(result, circuit.ask("m1", "gds"), gds, {1e-5}));
            EXPECT_TRUE(isNear(result, circuit.ask("m1", "gmbs"), gmbs, {1e-5, 1e-15}));
        }
    }
}

// Away from the nominal temperature the mobility falls as T^-1.5, and the threshold moves with the band gap and the
// surface potential: vto + (Eg(tnom) - Eg(T))/2 + type (phi(T) - phi)/2 without body effect. The reversed drain
// junction, 5 V below the drain, leaks its saturation current times 5 V / vt, and gmin adds 5 pA.
TEST(Mosfet, FollowsItsTemperature) {
    constexpr double k = 1.3806226e-23, q = 1.6021918e-19, t0 = 300.15;
    const auto gap = [](double t) { return 1.16 - 7.02e-4 * t * t / (t + 1108); };
    const auto shift = [&](double t) {
        return -2 * k * t / q * (1.5 * std::log(t / t0) + q * (gap(t0) / (2 * k * t0) - gap(t) / (2 * k * t)));
    };
    for (const auto& [tnom, temp] : {std::pair{27.0, 150.0}, {60.0, -20.0}}) {
        const double tn = tnom + 273.15, t = temp + 273.15;
        const double phi = t / t0 * (0.6 - shift(tn)) / (tn / t0) + shift(t);
        const double beta = 250e-6 * std::pow(t / tn, -1.5);
        for (const int level : {1, 2, 3}) {
            const Card card{txt_format("level=%d kp=50u tnom=%g", level, tnom), 1};
            for (const Way& way : fourWays) {
                SCOPED_TRACE(txt_format("level %d, tnom %g, temp %g, %s", level, tnom, temp, describe(way)));
                const double vto = 1 + way.polarity * (gap(tn) - gap(t)) / 2 + (phi - 0.6) / 2;
                const double id = drainCurrent(card, {3, 5, 0}, way);
                // The element line carries the temperature.
                const DeckResult result =
                    runDeck(heldDeck(card, {3, 5, 0}, way, "", txt_format("temp=%g", temp)) + ".op");
                ASSERT_TRUE(ranCleanly(result));
                const double leak = 1e-14 * std::exp(gap(tn) / (k * tn / q) - gap(t) / (k * t / q)) * 5 / (k * t / q);
                EXPECT_TRUE(isNear(result, -way.polarity * result.value("i(vd)"),
                                   beta / 2 * square(3 - vto) + leak + 5e-12, {1e-6}));
                EXPECT_NE(id, -way.polarity * result.value("i(vd)"));
            }
        }
    }
}

// With v = vgs - vto and c = L vmax / u0, the carriers saturate at u = v + c - sqrt(v^2 + c^2).
TEST(Mosfet, SaturatesItsVelocity) {
    const Card card{"level=2 kp=50u vmax=5e4", 1};
    for (const Way& way : fourWays) {
        SCOPED_TRACE(describe(way));
        const DeckResult result =
            runDeck(heldDeck(card, {0, 5, 0}, way) +
                    txt_format(".dc vg %g %g %g", way.polarity * 1.1, way.polarity * 5.0, way.polarity * 0.1));
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(follows(result, "i(vd)",
                            [&](double vg) {
                                const double v = way.polarity * vg - 1, c = 5.0 / 3;
                                const double u = v + c - std::hypot(v, c);
                                return -way.polarity * 250e-6 * (v - u / 2) * u;
                            },
                            {1e-5}));
        EXPECT_TRUE(isNear(result, -way.polarity * result.value("i(vd)"), 1.111111e-3, {1e-6}));
    }
}

// Without body effect the saturation voltage stays u at every bulk bias, and the channel carries the square law up to
// it. With a doped substrate, too, the carriers saturate well before the channel pinches off.
TEST(Mosfet, FindsItsSaturationVoltageAtEveryBias) {
    const Card plain{"level=2 kp=50u vmax=5e4", 1};
    const Card doped{"level=2 tox=25n nsub=1e15 vmax=5e4", 1};
    const Card unsaturated{"level=2 tox=25n nsub=1e15", 1};
    for (const double vbs : {0.0, -0.4, -1.3, -3.0}) {
        for (const double vgs : {1.05, 1.7, 2.9, 4.4, 6.0}) {
            const std::string sweep = ".dc vd 0 6 0.125";
            const DeckResult result = runDeck(heldDeck(plain, {vgs, 0, vbs}, fourWays[0]) + sweep);
            ASSERT_TRUE(ranCleanly(result));
            SCOPED_TRACE(txt_format("vgs %g, vbs %g", vgs, vbs));
            EXPECT_TRUE(follows(result, "i(vd)",
                                [&](double vds) {
                                    const double v = vgs - 1, c = 5.0 / 3;
                                    const double end = std::min(vds, v + c - std::hypot(v, c));
                                    return -250e-6 * (v - end / 2) * end;
                                },
                                {1e-5, 1e-11}));

            // Fast carriers saturate first.
            if (vgs < 1.5) continue;  // too near the raised threshold for the difference to show
            const auto saturation = [&](const Card& card) {
                TestCircuit circuit(heldDeck(card, {vgs, 4, vbs}, fourWays[0]) + ".op");
                EXPECT_TRUE(ranCleanly(circuit.run()));
                return circuit.ask("m1", "vdsat");
            };
            const double vdsat = saturation(doped);
            EXPECT_GT(vdsat, 0);
            EXPECT_LT(vdsat, (vgs < 2 ? 0.99 : 0.9) * saturation(unsaturated));
        }
    }
}

// With the gate 3 V above the source, the square law is one polynomial on both sides of vds = 0, where drain and
// source exchange their roles, up to saturation at vds = 2 V. The bulk lies below both, and the card has no body
// effect.
TEST(Mosfet, ConductsBothWays) {
    for (const int level : {1, 2, 3}) {
        const Card card{withLevel(squareLaw, level), 1};
        for (const Way& way : fourWays) {
            SCOPED_TRACE(txt_format("level %d, %s", level, describe(way)));
            const DeckResult result =
                runDeck(heldDeck(card, {3, 0, -4}, way) +
                        txt_format(".dc vd %g %g %g", -3.0 * way.polarity, 5.0 * way.polarity, 0.125 * way.polarity));
            ASSERT_TRUE(ranCleanly(result));
            EXPECT_TRUE(follows(result, "i(vd)",
                                [&](double vd) {
                                    const double vds = std::min(way.polarity * vd, 2.0);
                                    return -way.polarity * 250e-6 * (2 - vds / 2) * vds;
                                },
                                {1e-6, 1e-11}));
        }
    }
}

// The current is a continuous function of the voltages: along a sweep in steps of 1 mV, no step moves it by more than
// three times the larger move of the two steps beside it, as a jump would, wherever the sweep crosses from one of the
// equations' regions into another. A jump is a current that Newton cycles across.
TEST(Mosfet, CarriesACurrentWithoutSteps) {
    const struct {
        Card card;
        Bias bias;  // the swept voltage's entry is ignored
        std::string_view source;
        double from, to;
    } sweeps[] = {
        // Without `nsub` the channel's length stops shrinking linearly at 1 - lambda vds = 0.25 um / leff.
        {{"level=2 kp=50u lambda=0.2", 1}, {3, 0, 0}, "vd", 3.5, 5},
        // Across the threshold with the bulk forward-biased, with velocity saturation and without, and with the
        // junctions' wedges and a narrow channel; and along the body bias into forward bias.
        {{"level=2 nsub=2e16 tox=20n uo=550 ucrit=2e4 uexp=0.15 vmax=6e4 neff=1.5", 0.75}, {0, 0.5, 0.3}, "vg", 0.4, 1},
        {{"level=2 nsub=2e16 tox=20n", 0.75}, {0, 0.1, 0.5}, "vg", 0.4, 1},
        {{"level=2 nsub=5e16 tox=25n xj=0.2u delta=1.5 vmax=8e4 neff=2", 0.7}, {0, 3, 0.5}, "vg", 0.2, 1},
        {{"level=2 nsub=2e16 tox=20n", 0.75}, {0.7, 0.05, 0}, "vb", -0.5, 0.6},
    };
    for (const auto& [card, bias, source, from, to] : sweeps) {
        for (const Way& way : {fourWays[0], fourWays[1]}) {
            const DeckResult result =
                runDeck(heldDeck(card, bias, way) + txt_format(".dc %s %g %g %g", source, way.polarity * from,
                                                               way.polarity * to, way.polarity * 1e-3));
            ASSERT_TRUE(ranCleanly(result));
            const std::vector<double> id = result.real("i(vd)");
            const std::vector<double>& swept = result.plot().scale;
            for (std::size_t i = 1; i + 2 < id.size(); ++i) {
                const double step = std::abs(id[i + 1] - id[i]);
                const double beside = std::max(std::abs(id[i] - id[i - 1]), std::abs(id[i + 2] - id[i + 1]));
                ASSERT_LE(step, 3 * beside + 1e-12)
                    << card.parameters << ", " << describe(way) << ": " << source << " from " << swept[i] << " to "
                    << swept[i + 1] << " at vgs " << bias.vgs << " vds " << bias.vds << " vbs " << bias.vbs;
            }
        }
    }
}

// The small-signal drain current for a unit input on one terminal is the slope of the operating point.
TEST(Mosfet, RespondsWithTheSlopesOfItsCurrent) {
    constexpr Bias points[] = {{3, 0.5, -1}, {3, 5, -1}, {0.7, 3, -1}, {3, 0.1, 0.3}, {3, 0, -1}};
    constexpr double h = 1e-4;
    for (const Card* card : {&cardA, &cardB}) {
        for (const Bias& point : points) {
            for (const Way& way : fourWays) {
                const auto moved = [&](double dg, double dd, double db) {
                    return drainCurrent(*card, {point.vgs + dg, point.vds + dd, point.vbs + db}, way);
                };
                const struct {
                    std::string_view source;
                    double slope;
                } inputs[] = {
                    {"vg", (moved(h, 0, 0) - moved(-h, 0, 0)) / (2 * h)},
                    {"vd", (moved(0, h, 0) - moved(0, -h, 0)) / (2 * h)},
                    {"vb", (moved(0, 0, h) - moved(0, 0, -h)) / (2 * h)},
                };
                for (const auto& [source, slope] : inputs) {
                    const DeckResult result = runDeck(heldDeck(*card, point, way, source) + ".ac lin 1 1 1");
                    ASSERT_TRUE(ranCleanly(result));
                    SCOPED_TRACE(txt_format("%s at %g %g %g, %s on %s", card->parameters.substr(0, 7), point.vgs,
                                            point.vds, point.vbs, describe(way), source));
                    EXPECT_TRUE(isNear(result, -result.complexValue("i(vd)").real(), slope, {1e-4, 1e-11}));
                }
            }
        }
    }

    // The currents themselves, worked out from the equations apart from the program: level 2 saturated where the
    // velocity-saturation quartic has its root, level 3 below and beyond its saturation.
    EXPECT_NEAR(drainCurrent(cardA, points[0], fourWays[0]), 2.366015e-4, 2.4e-8);
    EXPECT_NEAR(drainCurrent(cardA, points[1], fourWays[0]), 6.915154e-4, 7e-10);
    EXPECT_NEAR(drainCurrent(cardB, points[0], fourWays[0]), 2.851318e-4, 3e-10);
    EXPECT_NEAR(drainCurrent(cardB, points[1], fourWays[0]), 5.729656e-4, 5.7e-8);
    for (const auto& [card, point, keyword, expected] :
         {std::tuple{&cardA, points[0], "gm", 1.0875e-4}, {&cardB, points[1], "gds", 1.6240e-5}}) {
        TestCircuit circuit(heldDeck(*card, point, fourWays[0]) + ".op");
        ASSERT_TRUE(ranCleanly(circuit.run()));
        EXPECT_NEAR(circuit.ask("m1", keyword), expected, 1e-4 * expected);
    }
}

// The asked gm, gds and gmbs are the slopes of the current, also on level 6 and for cards that leave out what the
// other checks give.
TEST(Mosfet, AnswersTheSlopesOfItsCurrent) {
    constexpr Bias points[] = {{3, 0.5, -1}, {3, 5, -1}, {1.1, 3, -0.5}, {3, 0.1, 0.3}, {2, 0, -1}, {4, 2, 0}};
    constexpr double h = 1e-4;
    for (const Card& card : variedCards) {
        for (const Bias& point : points) {
            for (const Way& way : fourWays) {
                const auto moved = [&](double dg, double dd, double db) {
                    return drainCurrent(card, {point.vgs + dg, point.vds + dd, point.vbs + db}, way);
                };
                TestCircuit circuit(heldDeck(card, point, way) + ".op");
                ASSERT_TRUE(ranCleanly(circuit.run()));
                SCOPED_TRACE(
                    txt_format("%s at %g %g %g, %s", card.parameters, point.vgs, point.vds, point.vbs, describe(way)));
                // The drain terminal also carries the junction to the bulk, with its gmin.
                const double junction = circuit.ask("m1", way.reversed ? "gbs" : "gbd");
                const double byGate = (moved(h, 0, 0) - moved(-h, 0, 0)) / (2 * h);
                const double byBulk = (moved(0, 0, h) - moved(0, 0, -h)) / (2 * h) + junction;
                const double byDrain = (moved(0, h, 0) - moved(0, -h, 0)) / (2 * h) - junction;
                const double scale = std::abs(byGate) + std::abs(byBulk) + std::abs(byDrain);
                const Tolerance tolerance{1e-4, 1e-6 * scale + 1e-11};
                // Reversed, the acting drain is still the held drain, and the slopes are those of the forward device.
                EXPECT_TRUE(isNear(circuit.result(), circuit.ask("m1", "gm"), byGate, tolerance));
                EXPECT_TRUE(isNear(circuit.result(), circuit.ask("m1", "gmbs"), byBulk, tolerance));
                EXPECT_TRUE(isNear(circuit.result(), circuit.ask("m1", "gds"), byDrain, tolerance));
            }
        }
    }
}

// A common-source stage: the gate at 2 V, 10 kohm from the drain to 5 V. With gm = 250 uS, the gate-drain overlap
// and the drain junction 1 pF each, the gain is -2.5 (1 - s/2.5e8) / (1 + s/5e7).
std::string amplifier(const Card& card, const Way& way, std::string_view gateSource = "ac 1") {
    return txt_format(
        "vdd vdd 0 dc %g\nvg g 0 dc %g %s\nrl vdd d 10k\nm1 %s 0 k l=2u w=10u\n%s cgso=1e-7 cgdo=1e-7 cbd=1p cbs=1p "
        "mj=0\n",
        way.polarity * 5.0, way.polarity * 2.0, gateSource, way.reversed ? "0 g d" : "d g 0",
        card.model("k", way.polarity));
}

Complex amplifierGain(double frequency) {
    const Complex s(0, twoPi * frequency);
    return -2.5 * (1.0 - s / 2.5e8) / (1.0 + s / 5e7);
}

TEST(Mosfet, AmplifiesWithItsPoleAndZero) {
    for (const int level : {1, 2, 3}) {
        const Card card{withLevel(squareLaw, level), 1};
        for (const Way& way : fourWays) {
            SCOPED_TRACE(txt_format("level %d, %s", level, describe(way)));
            const DeckResult ac = runDeck(amplifier(card, way) + ".ac dec 2 1k 1g");
            ASSERT_TRUE(ranCleanly(ac));
            EXPECT_TRUE(follows(ac, "v(d)", amplifierGain, {1e-4}));

            const DeckResult op = runDeck(amplifier(card, way) + ".op");
            EXPECT_TRUE(isNear(op, op.value("v(d)"), way.polarity * 3.75, {1e-5}));

            const DeckResult pz = runDeck(amplifier(card, way) + ".pz g 0 d 0 vol pz");
            ASSERT_TRUE(ranCleanly(pz));
            EXPECT_TRUE(isNear(pz, pz.complexValue("pole(1)"), -5e7, {1e-3}));
            EXPECT_TRUE(isNear(pz, pz.complexValue("zero(1)"), 2.5e8, {1e-3}));
        }
    }

    // The pole-zero matrix keeps the series resistances: those of the card act as resistors outside would.
    for (const int level : {1, 2, 3}) {
        for (const int polarity : {1, -1}) {
            const std::string card = withLevel(squareLaw, level);
            std::string outside = amplifier({card, 1}, {polarity, false});
            outside.replace(outside.find("m1 d g 0 "), 9, "m1 di g si ");
            outside += "rdi d di 300\nrsi si 0 200\n.pz g 0 d 0 vol pz";
            const DeckResult expected = runDeck(outside);
            const DeckResult inside =
                runDeck(amplifier({card + " rd=300 rs=200", 1}, {polarity, false}) + ".pz g 0 d 0 vol pz");
            ASSERT_TRUE(ranCleanly(expected));
            ASSERT_TRUE(ranCleanly(inside));
            for (const std::string_view root : {"pole(1)", "pole(2)", "zero(1)", "zero(2)"}) {
                EXPECT_TRUE(isNear(inside, inside.complexValue(root), expected.complexValue(root), {1e-9}))
                    << root << ", level " << level;
            }
        }
    }

    // A pole-zero analysis leaves the operating point to the transfer function that follows.
    for (const Way& way : fourWays) {
        const std::string deck = amplifier(cardA, way) + ".tf v(d) vg\n";
        const DeckResult alone = runDeck(deck);
        const DeckResult afterPz = runDeck(".pz g 0 d 0 vol pz\n" + deck);
        ASSERT_TRUE(ranCleanly(alone));
        ASSERT_TRUE(ranCleanly(afterPz));
        for (const std::string_view vector : {"Transfer_function", "output_impedance_at_V(d)", "vg#Input_impedance"}) {
            EXPECT_TRUE(isNear(afterPz, afterPz.plot("Transfer").real(vector)[0],
                               alone.plot("Transfer").real(vector)[0], {1e-9}))
                << vector << ", " << describe(way);
        }
    }
}

TEST(Mosfet, MakesTheNoiseOfItsChannel) {
    // gm = 250 uS; the load is 10 kohm and 2 pF.
    const auto expected = [](double frequency) {
        return fourKT * (2 * 250e-6 / 3 + 1e-4) / std::norm(Complex(1e-4, twoPi * frequency * 2e-12));
    };
    EXPECT_NEAR(expected(1e3), 4.42020e-16, 1e-20);
    EXPECT_NEAR(expected(1e8), 2.78151e-18, 1e-22);
    for (const int level : {1, 2, 3}) {
        for (const Way& way : fourWays) {
            const DeckResult result =
                runDeck(amplifier({withLevel(squareLaw, level), 1}, way) + ".noise v(d) vg dec 1 1k 100meg");
            ASSERT_TRUE(ranCleanly(result));
            SCOPED_TRACE(txt_format("level %d, %s", level, describe(way)));
            EXPECT_TRUE(follows(result, "onoise_spectrum", [&](double f) { return expected(f); }, {1e-4}));
        }
    }

    // Flicker noise: kf id^af / (f w leff cox^2), with the oxide of 100 nm that level 1 assumes without one.
    constexpr double kf = 1e-33, af = 1.2, cox = 3.45314379969e-11 / 1e-7;
    const auto withFlicker = [&](double frequency) {
        const double flicker = kf * std::pow(125e-6, af) / (frequency * 10e-6 * 2e-6 * cox * cox);
        return expected(frequency) + flicker / std::norm(Complex(1e-4, twoPi * frequency * 2e-12));
    };
    EXPECT_GT(withFlicker(1e3), 2 * expected(1e3));
    for (const int level : {1, 2, 3}) {
        for (const Way& way : fourWays) {
            const Card card{txt_format("level=%d kp=50u kf=%g af=%g", level, kf, af), 1};
            const DeckResult result = runDeck(amplifier(card, way) + ".noise v(d) vg dec 2 1k 1meg");
            ASSERT_TRUE(ranCleanly(result));
            SCOPED_TRACE(txt_format("level %d, %s", level, describe(way)));
            EXPECT_TRUE(follows(result, "onoise_spectrum", [&](double f) { return withFlicker(f); }, {1e-4}));
        }
    }
}

// A device that is off: 1 uA charges the drain junction, whose charge is 2 pb cbd (sqrt(1 + v/pb) - 1).
TEST(Mosfet, ChargesItsJunctions) {
    for (const int level : {1, 2, 3, 6}) {
        for (const Way& way : fourWays) {
            const Card card{txt_format("level=%d cbd=1p cbs=1p", level), 1};
            const DeckResult result =
                runDeck(txt_format("i1 0 d dc %g\nm1 %s 0 k l=2u w=10u\n%s\n.tran 10n 1u uic", way.polarity * 1e-6,
                                   way.reversed ? "0 0 d" : "d 0 0", card.model("k", way.polarity)));
            ASSERT_TRUE(ranCleanly(result));
            SCOPED_TRACE(txt_format("level %d, %s", level, describe(way)));
            EXPECT_TRUE(follows(result, "v(d)",
                                [&](double t) { return way.polarity * 0.8 * (std::pow(1 + t / 1.6e-6, 2) - 1); },
                                {3e-3, 1e-6}));
            EXPECT_TRUE(isNear(result, result.value("v(d)"), way.polarity * 1.3125, {3e-3}));
        }
    }
}

// A gate ramp takes the charge that the integral of its AC capacitance over the ramp gives.
TEST(Mosfet, ChargesItsGateAsItsCapacitanceSays) {
    constexpr double omega = twoPi * 1e6;
    for (const int level : {1, 2, 3}) {
        const Card card{txt_format("level=%d kp=50u tox=25n cgso=2e-10 cgdo=2e-10 cgbo=1e-10 gamma=0.4", level), 1};
        for (const Way& way : fourWays) {
            SCOPED_TRACE(txt_format("level %d, %s", level, describe(way)));
            double expected = 0;
            constexpr double step = 0.02;
            double last = 0;
            for (int i = 0; i <= 150; ++i) {
                const DeckResult ac = runDeck(heldDeck(card, {i * step, 1, 0}, way, "vg") + ".ac lin 1 1meg 1meg");
                ASSERT_TRUE(ranCleanly(ac));
                const double c = -ac.complexValue("i(vg)").imag() / omega;
                if (i > 0) expected += (c + last) / 2 * step;
                last = c;
            }

            std::string deck = heldDeck(card, {0, 1, 0}, way);
            const std::size_t gate = deck.find("vg g 0 dc");
            deck.replace(gate, deck.find('\n', gate) - gate, txt_format("vg g 0 pwl(0 0 30n %g)", 3.0 * way.polarity));
            const DeckResult tran = runDeck(deck + ".tran 0.1n 30n 0 0.1n");
            ASSERT_TRUE(ranCleanly(tran));
            const std::vector<double> time = tran.real("time"), current = tran.real("i(vg)");
            double charge = 0;
            for (std::size_t i = 1; i < time.size(); ++i) {
                charge -= (current[i] + current[i - 1]) / 2 * (time[i] - time[i - 1]);
            }
            EXPECT_NEAR(way.polarity * charge, expected, 2e-3 * expected);
        }
    }
}

// The terminal currents saved during a transient include the charging of the gate and the junctions.
TEST(Mosfet, KeepsItsTerminalCurrentsInBalance) {
    for (const int level : {1, 2, 3, 6}) {
        const std::string card = txt_format("level=%d tox=25n cbd=10f cbs=10f cgso=1e-10 cgdo=1e-10", level);
        TestCircuit circuit(
            txt_format("vdd vdd 0 dc 5\nvin in 0 pulse(0 5 1n 1n 1n 5n 20n)\n"
                       "m1 out in 0 0 n l=2u w=10u\nm2 out in vdd vdd p l=2u w=10u\ncl out 0 50f\n"
                       ".model n nmos vto=1 %s\n.model p pmos vto=-1 %s\n.tran 0.1n 15n",
                       card, card));
        for (const std::string_view keyword : {"id", "ig", "is", "ib"}) circuit.record("m1", keyword);
        const DeckResult result = circuit.run();
        ASSERT_TRUE(ranCleanly(result));
        const std::vector<double> id = result.real("@m1[id]"), ig = result.real("@m1[ig]");
        const std::vector<double> is = result.real("@m1[is]"), ib = result.real("@m1[ib]");
        double largestGate = 0;
        for (std::size_t i = 0; i < id.size(); ++i) {
            EXPECT_NEAR(id[i] + ig[i] + is[i] + ib[i], 0, 1e-12 + 1e-9 * std::abs(id[i])) << "level " << level;
            largestGate = std::max(largestGate, std::abs(ig[i]));
        }
        EXPECT_GT(largestGate, 1e-5) << "level " << level;
    }
}

// Series resistances made of the sheet resistance, in place of two resistors outside.
TEST(Mosfet, MakesItsSeriesResistancesOfSquares) {
    for (const int level : {1, 2, 3, 6}) {
        const Card card{txt_format("level=%d%s", level, level == 6 ? "" : " kp=50u"), 1};
        for (const Way& way : fourWays) {
            SCOPED_TRACE(txt_format("level %d, %s", level, describe(way)));
            const std::string drive =
                txt_format("vd dd 0 dc %g\nvg g 0 dc %g\n", way.polarity * 2.0, way.polarity * 3.0);
            const DeckResult outside =
                runDeck(drive + txt_format("rd dd d 200\nrs s 0 200\nm1 %s 0 k l=2u w=10u\n%s\n.op",
                                           way.reversed ? "s g d" : "d g s", card.model("k", way.polarity)));
            const auto inside = [&](double squares) {
                return drive + txt_format("m1 %s 0 k l=2u w=10u nrd=%g nrs=%g\n%s rd=0 rs=0 rsh=100\n.op",
                                          way.reversed ? "0 g dd" : "dd g 0", squares, squares,
                                          card.model("k", way.polarity));
            };
            const double expected = outside.value("i(vd)");
            const DeckResult made = runDeck(inside(2));
            ASSERT_TRUE(ranCleanly(made));
            EXPECT_TRUE(isNear(made, made.value("i(vd)"), expected, {1e-3}));

            TestCircuit altered(inside(0));
            ASSERT_TRUE(ranCleanly(altered.run()));
            EXPECT_GT(std::abs(altered.result().value("i(vd)") - expected), 1e-2 * std::abs(expected));
            ASSERT_EQ(altered.set("m1", "nrd", 2.0), Ok);
            ASSERT_EQ(altered.set("m1", "nrs", 2.0), Ok);
            const DeckResult again = altered.run();
            const int equations = altered.circuit().numEquations();
            EXPECT_TRUE(isNear(again, again.value("i(vd)"), expected, {1e-3}));
            ASSERT_TRUE(ranCleanly(altered.run()));
            EXPECT_EQ(altered.circuit().numEquations(), equations);
        }
    }
}

constexpr std::string_view secondHarmonic = "DISTORTION - 2nd harmonic";
constexpr std::string_view thirdHarmonic = "DISTORTION - 3rd harmonic";

// Adds a distortion input of the amplitude to the line of a source.
std::string distorted(std::string deck, std::string_view source, double amplitude) {
    const std::size_t line = deck.find(txt_format("%s ", source));
    deck.insert(deck.find('\n', line), txt_format(" distof1 %g", amplitude));
    return deck;
}

TEST(Mosfet, DistortsWithTheCurvatureOfItsChannel) {
    for (const int level : {1, 2, 3}) {
        const Card card{withLevel(squareLaw, level), 1};
        for (const Way& way : fourWays) {
            SCOPED_TRACE(txt_format("level %d, %s", level, describe(way)));
            // id = beta/2 (vgs - vto)^2, whose second harmonic is beta a^2/8 through 10 kohm; at 2 kHz the output pole
            // adds only a small imaginary part.
            const DeckResult amplified = runDeck(distorted(amplifier(card, way, ""), "vg", 0.1) + ".disto lin 1 1k 1k");
            ASSERT_TRUE(ranCleanly(amplified));
            EXPECT_TRUE(isNear(amplified, amplified.plot(secondHarmonic).complex("v(d)")[0].real(),
                               -way.polarity * 6.25e-3, {1e-4, 1e-12}));
            EXPECT_LT(std::abs(amplified.plot(thirdHarmonic).complex("v(d)")[0]), 1e-9);

            // A closed switch: id = beta (vgs - vto - vds/2) vds.
            const DeckResult closed =
                runDeck(distorted(heldDeck(card, {3, 0, -1}, way), "vd", 0.1) + ".disto lin 1 1k 1k");
            ASSERT_TRUE(ranCleanly(closed));
            EXPECT_TRUE(isNear(closed, std::abs(closed.plot(secondHarmonic).complex("i(vd)")[0]), 6.25e-7, {1e-4}));
        }
    }

    // Along the direction of the three inputs the drain current is f(t); its harmonics are f''/4 and f'''/24.
    constexpr Bias points[] = {{3, 0.5, -1}, {3, 5, -1}, {0.7, 3, -1}, {3, 0, -1}};
    constexpr double amplitude[] = {1, 0.7, 0.5};  // on gate, drain and bulk
    constexpr double h = 2e-3;
    std::vector<const Card*> cards{&cardA, &cardB};
    for (const Card& card : variedCards) {
        if (!card.parameters.starts_with("level=6")) cards.push_back(&card);
    }
    for (const Card* card : cards) {
        for (const Bias& point : points) {
            for (const Way& way : fourWays) {
                // i(vd) in the deck's own frame, the inputs moved by t times their amplitudes.
                const auto f = [&](double t) {
                    const double n = way.polarity * t;
                    return -way.polarity * drainCurrent(*card,
                                                        {point.vgs + n * amplitude[0], point.vds + n * amplitude[1],
                                                         point.vbs + n * amplitude[2]},
                                                        way);
                };
                double second = 0, third = 0;
                if (point.vds != 0) {
                    const double f0 = f(0), up = f(h), down = f(-h), up2 = f(2 * h), down2 = f(-2 * h);
                    second = (up - 2 * f0 + down) / (h * h) / 4;
                    third = (up2 - 2 * up + 2 * down - down2) / (2 * h * h * h) / 24;
                } else {
                    // A closed switch: drain and source change roles at vds = 0, where the current has a kink, and
                    // each side expands the current that it sees: the element's own drain-source voltage grows with
                    // t on the n-channel element line.
                    const double side = way.reversed ? -way.polarity : way.polarity;
                    std::array<double, 5> g{};
                    for (int i = 0; i < 5; ++i) g[i] = f(side * i * h);
                    second = (2 * g[0] - 5 * g[1] + 4 * g[2] - g[3]) / (h * h) / 4;
                    third = side * (-5 * g[0] + 18 * g[1] - 24 * g[2] + 14 * g[3] - 3 * g[4]) / (2 * h * h * h) / 24;
                }

                std::string deck = heldDeck(*card, point, way);
                for (int i = 0; i < 3; ++i) deck = distorted(deck, std::array{"vg", "vd", "vb"}[i], amplitude[i]);
                const DeckResult result = runDeck(deck + ".disto lin 1 1 1");
                ASSERT_TRUE(ranCleanly(result));
                SCOPED_TRACE(
                    txt_format("%s at %g %g %g, %s", card->parameters, point.vgs, point.vds, point.vbs, describe(way)));
                EXPECT_TRUE(
                    isNear(result, result.plot(secondHarmonic).complex("i(vd)")[0].real(), second, {1e-2, 1e-14}));
                EXPECT_TRUE(
                    isNear(result, result.plot(thirdHarmonic).complex("i(vd)")[0].real(), third, {1e-2, 1e-14}));
            }
        }
    }
}

// The gate charge of level 1 follows Meyer's capacitances: its second harmonic is 2 omega C'(vgs) a^2 / 4.
TEST(Mosfet, DistortsThroughItsGateCapacitance) {
    const Card card{"tox=25n", 1};
    constexpr double omega = twoPi * 1e6, a = 0.05, h = 1e-3;
    for (const auto& [vgs, expected] : {std::pair{0.55, 3.61612e-10}, {3.0, 1.07144e-11}}) {
        for (const Way& way : fourWays) {
            SCOPED_TRACE(txt_format("vgs %g, %s", vgs, describe(way)));
            const auto capacitance = [&](double moved) {
                const DeckResult result = runDeck(heldDeck(card, {moved, 1, 0}, way, "vg") + ".ac lin 1 1meg 1meg");
                EXPECT_TRUE(ranCleanly(result));
                return -result.complexValue("i(vg)").imag() / omega;
            };
            const double slope = (capacitance(vgs + h) - capacitance(vgs - h)) / (2 * h);
            EXPECT_NEAR(omega * std::abs(slope) * a * a / 2, expected, 1e-3 * expected);

            const DeckResult result =
                runDeck(distorted(heldDeck(card, {vgs, 1, 0}, way), "vg", a) + ".disto lin 1 1meg 1meg");
            ASSERT_TRUE(ranCleanly(result));
            EXPECT_TRUE(isNear(result, std::abs(result.plot(secondHarmonic).complex("i(vg)")[0]), expected, {1e-4}));
        }
    }
}

// A doping below the intrinsic density, lateral diffusion that leaves no channel, or junctions whose capacitance would
// grow without bound: what each level makes of them. A refused doping stays refused.
TEST(Mosfet, TellsOfCardsWithoutAChannel) {
    const struct {
        int level;
        std::string_view card;
        ErrorCode code;
        std::string_view messages;
    } cases[] = {
        {1, "tox=25n nsub=1e10", BadParam, "Fatal error: k: Nsub < Ni\n"},
        {3, "tox=25n nsub=1e10", BadParam, "Fatal error: k: Nsub < Ni \n"},
        {1, "nsub=1e10", Ok, ""},  // without an oxide nothing follows from the doping
        {1, "ld=0.6u", Ok, "Warning: k: effective channel length less than zero\n"},
        {2, "ld=0.6u", Ok, "Warning: m1: effective channel length less than zero\n"},
        {3, "ld=0.6u", BadParam, "Fatal error: m1: effective channel length less than zero\n"},
        {6, "ld=0.6u", Ok, "Warning: k: effective channel length less than zero\n"},
        {2, "fc=1", Ok, "Warning: k: Depletion cap. coefficient too large, limited to .95\n"},
        {2, "fc=0.99", Ok, ""},
    };
    for (const auto& [level, card, code, messages] : cases) {
        TestCircuit circuit(
            txt_format("vd d 0 1\nvg g 0 2\nm1 d g 0 0 k l=1u w=10u\n.model k nmos level=%d %s\n.op", level, card));
        const DeckResult result = circuit.run();
        EXPECT_EQ(result.code, code) << level << " " << card;
        EXPECT_EQ(result.messages, messages) << level << " " << card;
        EXPECT_EQ(circuit.run().code, code) << level << " " << card;
    }
}

// The published ids of the instance parameters that the levels number apart, and the flags that only one level has.
TEST(Mosfet, NumbersItsParametersLevelByLevel) {
    constexpr std::string_view keywords[] = {"temp",        "dnode",     "cqbs",      "sens_l_real",
                                             "sens_w_cplx", "sens_l_dc", "sens_w_dc", "rd"};
    const struct {
        std::string_view type;
        std::array<int, std::extent_v<decltype(keywords)>> ids;
    } cases[] = {
        {"Mos1", {20, 203, 245, 246, 255, 256, 257, 259}},
        {"Mos2", {77, 22, 64, 70, 69, 75, 76, 79}},
        {"Mos3", {77, 22, 64, 70, 69, 76, 75, 79}},
        {"Mos6", {20, 203, 245, 246, 255, 256, 257, 259}},
    };
    const DeviceTable table = deviceTable();
    for (const auto& [type, ids] : cases) {
        const auto found = std::ranges::find(table, type, &DeviceType::name);
        ASSERT_NE(found, table.end()) << type;
        const auto rowOf = [&](std::string_view keyword) {
            return std::ranges::find((*found)->instanceParams, keyword, &ParamInfo::keyword);
        };
        for (std::size_t i = 0; i < std::size(keywords); ++i) EXPECT_EQ(rowOf(keywords[i])->id, ids[i]) << type;

        // Only level 3 offers "ic" among what can be asked, and answers nothing to it.
        const ParamFlags flags = rowOf("ic")->flags;
        EXPECT_EQ(has(flags, ParamFlags::Ask), type == "Mos3") << type;
        EXPECT_EQ(has(flags, ParamFlags::Ask), has(flags, ParamFlags::Unlisted)) << type;
    }
    TestCircuit circuit(".model k nmos level=3\nm1 d g 0 0 k\nvd d 0 1\nvg g 0 1\n.op");
    EXPECT_THROW(circuit.askValue("m1", "ic"), std::invalid_argument);
}

TEST(Mosfet, TakesAndAnswersItsParameters) {
    for (const int level : {1, 2, 3, 6}) {
        SCOPED_TRACE(txt_format("level %d", level));
        TestCircuit circuit(
            txt_format("vd d 0 dc 2\nvg g 0 dc 3\nm1 d g 0 0 k l=2u w=10u temp=27 ic=1.5\n"
                       ".model k nmos level=%d tnom=50 pmos nmos vt0=0.8\n.op",
                       level));
        ASSERT_TRUE(ranCleanly(circuit.result()));
        EXPECT_EQ(circuit.ask("m1", "temp"), 27);
        EXPECT_EQ(circuit.ask("m1", "icvds"), 1.5);
        EXPECT_EQ(circuit.ask("m1", "icvgs"), 0);
        EXPECT_EQ(circuit.ask("k", "tnom"), 50);
        EXPECT_EQ(circuit.ask("k", "vto"), 0.8);
        EXPECT_EQ(std::get<std::string>(circuit.askValue("k", "type")), "nmos");

        // Before the first run there is no operating point.
        for (const std::string_view keyword : {"id", "vgs", "cqgs", "p", "rd", "rs", "gm"}) {
            EXPECT_EQ(circuit.ask("m1", keyword), 0) << keyword;
        }

        EXPECT_EQ(circuit.set("m1", "ic", std::vector<double>{1, 2, 0.3}), Ok);
        EXPECT_EQ(circuit.ask("m1", "icvbs"), 0.3);
        EXPECT_NE(circuit.set("m1", "ic", std::vector<double>{1, 2, 3, 4}), Ok);
        EXPECT_EQ(circuit.ask("m1", "icvds"), 1);
        EXPECT_EQ(circuit.set("m1", "sens_l", 1), Ok);

        ASSERT_TRUE(ranCleanly(circuit.run()));
        if (level != 6) {
            EXPECT_EQ(circuit.ask("m1", "gmb"), circuit.ask("m1", "gmbs"));
        }
        EXPECT_GT(circuit.ask("m1", "id"), 1e-5);
        EXPECT_EQ(circuit.ask("m1", "rd"), 0);
        EXPECT_EQ(circuit.ask("m1", "sens_l_dc"), 0);
        EXPECT_EQ(circuit.ask("m1", "dnodeprime"), circuit.ask("m1", "dnode"));
        if (level != 1) {
            EXPECT_EQ(circuit.ask("m1", "cd"), circuit.ask("m1", "id"));
        }
    }

    // The narrow-width factor of level 3 follows from the card's delta; what follows from the card cannot be set.
    TestCircuit level3(".model k nmos level=3 delta=2 tox=25n\nm1 d g 0 0 k l=2u w=10u\nvd d 0 1\nvg g 0 1\n.op");
    ASSERT_TRUE(ranCleanly(level3.run()));
    EXPECT_EQ(level3.ask("k", "input_delta"), 2);
    EXPECT_NEAR(level3.ask("k", "delta"), 2 * std::numbers::pi / 2 * 1.0359431399069999e-10 / 3.45314379969e-11 * 25e-9,
                1e-20);
    EXPECT_EQ(level3.ask("k", "kf"), 0);
    EXPECT_EQ(level3.ask("k", "af"), 1);
    const TestCircuit refused(".model k nmos level=3 xd=1 vto=2\nm1 d g 0 0 k\nvd d 0 1");
    EXPECT_EQ(refused.lines()[1].error(), "No such parameter on this device\n");
}

// The bulk junctions: a forward current at 1 Hz, and at 1 MHz the charge of two reversed junctions, whose second
// harmonics are f''/4 of the DC current and 2 omega C'(v) a^2 / 4 of the capacitance that AC sees.
TEST(Mosfet, DistortsThroughItsJunctions) {
    const Card card{"kp=50u cbd=1p cbs=1p cjsw=1e-10 mjsw=0.3", 1};
    const std::string_view element = "ad=1e-11 as=1e-11 pd=1e-5 ps=2e-5";
    constexpr double a = 0.05, h = 2e-3, omega = twoPi * 1e6;
    for (const Way& way : fourWays) {
        SCOPED_TRACE(describe(way));
        const auto bulkCurrent = [&](double vbs) {
            const DeckResult result = runDeck(heldDeck(card, {0, 2, vbs}, way, "", element) + ".op");
            EXPECT_TRUE(ranCleanly(result));
            return result.value("i(vb)");
        };
        const double vbs = 0.55;
        const double second = (bulkCurrent(vbs + h) - 2 * bulkCurrent(vbs) + bulkCurrent(vbs - h)) / (h * h) / 4;
        const DeckResult forward =
            runDeck(distorted(heldDeck(card, {0, 2, vbs}, way, "", element), "vb", a) + ".disto lin 1 1 1");
        ASSERT_TRUE(ranCleanly(forward));
        EXPECT_TRUE(isNear(forward, forward.plot(secondHarmonic).complex("i(vb)")[0].real(), second * a * a, {1e-2}));

        const auto capacitance = [&](double vbs) {
            const DeckResult result = runDeck(heldDeck(card, {0, 2, vbs}, way, "vb", element) + ".ac lin 1 1meg 1meg");
            EXPECT_TRUE(ranCleanly(result));
            return -result.complexValue("i(vb)").imag() / omega;
        };
        const double slope = (capacitance(-1 + h) - capacitance(-1 - h)) / (2 * h);
        const DeckResult reversed =
            runDeck(distorted(heldDeck(card, {0, 2, -1}, way, "", element), "vb", a) + ".disto lin 1 1meg 1meg");
        ASSERT_TRUE(ranCleanly(reversed));
        EXPECT_TRUE(isNear(reversed, std::abs(reversed.plot(secondHarmonic).complex("i(vb)")[0]),
                           omega * std::abs(slope) * a * a / 2, {1e-3}));
    }
}

// A transient from initial conditions starts each device at the voltages that its element line or its nodes give.
TEST(Mosfet, StartsFromItsInitialConditions) {
    for (const int level : {1, 2, 3, 6}) {
        SCOPED_TRACE(txt_format("level %d", level));
        TestCircuit circuit(
            txt_format("rd d 0 1k\nrg g 0 1meg\ncd d 0 1p\ncg g 0 1p\nm1 d g 0 0 k l=2u w=10u\n"
                       "m2 d g 0 0 k l=2u w=10u ic=1\n.model k nmos level=%d vto=1\n"
                       ".ic v(d)=2 v(g)=3\n.tran 1n 2n uic",
                       level));
        ASSERT_TRUE(ranCleanly(circuit.run()));
        EXPECT_EQ(circuit.ask("m1", "icvds"), 2);
        EXPECT_EQ(circuit.ask("m1", "icvgs"), 3);
        EXPECT_EQ(circuit.ask("m2", "icvds"), 1);
        EXPECT_EQ(circuit.ask("m2", "icvgs"), 3);
        EXPECT_EQ(circuit.ask("m2", "icvbs"), 0);
        // The drain starts at 2 V and the gate at 3 V, so both devices conduct from the first point on.
        const std::vector<double> drain = circuit.result().real("v(d)");
        EXPECT_NEAR(drain.front(), 2, 1e-9);
        EXPECT_LT(drain.back(), 1.9);
    }
}

}  // namespace
}  // namespace zarel::test
