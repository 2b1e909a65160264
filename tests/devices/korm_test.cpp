// The two short-channel models: their currents at points worked out beforehand, their slopes against differences of
// their own values, and what the analyses make of them.
#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <span>
#include <type_traits>
#include <vector>

#include "devices/device_table.h"
#include "devices/korm1/korm1.h"
#include "devices/korm2/korm2.h"
#include "support/deck_runner.h"
#include "support/logic_decks.h"
#include "util/format.h"

namespace zarel::test {
namespace {

constexpr std::string_view cardA =
    "vfb=-0.8 phi=0.7 k1=0.9 k2=0.05 eta=0.02 muz=500 mus=550 u0=0.05 u1=0.2 n0=1.5 tox=0.025 vdd=5";
constexpr std::string_view cardB = "k2=0.05 eta0=0.02 ai0=3 bi0=10";

struct Card {
    int level;
    std::string parameters;

    std::string model(std::string_view name, std::string_view channel = "nmos") const {
        return txt_format(".model %s %s level=%d %s", name, channel, level, parameters);
    }
};

const Card a{4, std::string(cardA)};
const Card b{5, std::string(cardB)};
const Card c{5, ""};

// The device between held terminals, the source at 0 V. `polarity` -1 gives the p-channel mirror; `reversed`
// exchanges drain and source on the element line.
std::string heldDeck(const Card& card, double vgs, double vds, double vbs, int polarity = 1, bool reversed = false,
                     std::string_view more = "") {
    const std::string_view ends = reversed ? "0 g d" : "d g 0";
    return txt_format(
        "vd d 0 dc %g\nvg g 0 dc %g ac 1\nvb b 0 dc %g\nm1 %s b k l=2u w=10u %s\n%s\n"
        ".options reltol=1e-6 abstol=1e-15\n",
        polarity * vds, polarity * vgs, polarity * vbs, ends, more, card.model("k", polarity > 0 ? "nmos" : "pmos"));
}

double drainCurrent(const std::string& deck) {
    const DeckResult result = runDeck(deck + ".op");
    EXPECT_TRUE(ranCleanly(result));
    return -result.value("i(vd)");
}

TEST(Korm, CarriesTheCurrentsOfItsCards) {
    const struct {
        double vgs, vds, vbs;
        double a, b, c;  // A
    } points[] = {
        {3, 5, 0, 6.745991e-4, 5.231282e-4, 4.348688e-4},    {3, 0.5, 0, 3.101147e-4, 1.774725e-4, 1.749686e-4},
        {3, 5, -2, 4.333988e-4, 4.031708e-4, 2.918968e-4},   {5, 0.05, 0, 6.231178e-5, 2.741225e-5, 2.729084e-5},
        {0.5, 2, 0, 1.586136e-7, 2.127385e-6, 9.116919e-7},  {0.3, 2, 0, 1.080886e-9, 2.173527e-7, 6.646513e-8},
        {0, 2, 0, 2.550616e-12, 8.878678e-10, 1.929947e-10},
    };
    for (const auto& point : points) {
        for (const auto& [card, expected] : {std::pair{&a, point.a}, {&b, point.b}, {&c, point.c}}) {
            const std::string forward = heldDeck(*card, point.vgs, point.vds, point.vbs);
            const DeckResult result = runDeck(forward + ".op");
            EXPECT_TRUE(isNear(result, -result.value("i(vd)"), expected, {1e-4}));
            EXPECT_TRUE(
                isNear(result, drainCurrent(heldDeck(*card, point.vgs, point.vds, point.vbs, -1)), -expected, {1e-4}));
            const DeckResult reversed = runDeck(heldDeck(*card, point.vgs, point.vds, point.vbs, 1, true) + ".op");
            EXPECT_TRUE(isNear(reversed, -reversed.value("i(vd)"), expected, {1e-4}));
        }
    }

    const Card sizedA{4, std::string(cardA) + " dl=0.4 dw=0.5 lvfb=0.1 wvfb=0.2"};
    const Card sizedB{5, std::string(cardB) + " dl=0.4 dw=0.5 lvfb=0.1 wvfb=0.2"};
    const Card withoutN0{4, "vfb=-0.8 phi=0.7 k1=0.9 k2=0.05 eta=0.02 muz=500 mus=550 u0=0.05 u1=0.2 tox=0.025 vdd=5"};
    EXPECT_NEAR(drainCurrent(heldDeck(sizedA, 3, 5, 0)), 7.285855e-4, 7.3e-8);
    EXPECT_NEAR(drainCurrent(heldDeck(sizedB, 3, 5, 0)), 5.949294e-4, 6e-8);
    EXPECT_NEAR(drainCurrent(heldDeck(withoutN0, 12, 5, 0)), 6.608307e-3, 6.6e-7);
}

// The record of the instance "m1" after a run.
template <class Instance>
Instance& instanceOf(TestCircuit& circuit, const DeviceType& type) {
    const DeviceTable table = deviceTable();
    const auto index = std::ranges::find(table, &type) - table.begin();
    for (auto [model, device] : instancesOf<Instance>(circuit.circuit().models[index])) {
        if (device.name.text() == "m1") return device;
    }
    throw std::logic_error("no m1");
}

// A device of a card after a run between held terminals, for its channel to be evaluated at any bias.
template <class Instance>
struct HeldDevice {
    explicit HeldDevice(const Card& card) : circuit(heldDeck(card, 3, 5, 0) + ".tran 1n 1n") {
        EXPECT_TRUE(ranCleanly(circuit.run()));
    }
    const Instance& device() {
        return instanceOf<Instance>(circuit, std::is_same_v<Instance, Korm1Instance> ? korm1Type : korm2Type);
    }

    TestCircuit circuit;
};

struct Slopes {
    double byGate, byBulk, byDrain;
};

Slopes slopesOf(const Taylor1& x) {
    return {x.d1_p, x.d1_q, x.d1_r};
}

// Central differences of the value, with a step of 1 uV.
template <class Model, class Instance>
std::array<Slopes, 4> differences(const Model& model, const Instance& device, const MosBias& bias) {
    constexpr double h = 1e-6;
    const auto at = [&](double dg, double db, double dd) {
        const MosBias moved{.vgs = bias.vgs + dg, .vds = bias.vds + dd, .vbs = bias.vbs + db};
        const KormChannel<Taylor1> channel = channelAt(model, device, moved, true);
        return std::array{channel.ids.value, channel.qg.value, channel.qb.value, channel.qd.value};
    };
    std::array<Slopes, 4> slopes{};
    const auto [gUp, gDown] = std::pair(at(h, 0, 0), at(-h, 0, 0));
    const auto [bUp, bDown] = std::pair(at(0, h, 0), at(0, -h, 0));
    const auto [dUp, dDown] = std::pair(at(0, 0, h), at(0, 0, -h));
    for (std::size_t i = 0; i < 4; ++i) {
        slopes[i] = {(gUp[i] - gDown[i]) / (2 * h), (bUp[i] - bDown[i]) / (2 * h), (dUp[i] - dDown[i]) / (2 * h)};
    }
    return slopes;
}

enum Compared { AllQuantities, ChargesOnly };

template <class Model, class Instance>
void expectSlopesOfValues(const Model& model, const Instance& device, const MosBias& bias,
                          Compared compared = AllQuantities) {
    const KormChannel<Taylor1> channel = channelAt(model, device, bias, true);
    const std::array<Slopes, 4> expected = differences(model, device, bias);
    const std::array quantities{slopesOf(channel.ids), slopesOf(channel.qg), slopesOf(channel.qb),
                                slopesOf(channel.qd)};
    // A current held at its floor has no slopes to compare.
    for (std::size_t i = compared == AllQuantities && std::abs(channel.ids.value) > 1e-30 ? 0 : 1; i < 4; ++i) {
        const Slopes& got = quantities[i];
        const Slopes& want = expected[i];
        const double scale = std::max({std::abs(want.byGate), std::abs(want.byBulk), std::abs(want.byDrain)});
        const auto where = txt_format("quantity %d at vgs %g vds %g vbs %g", i, bias.vgs, bias.vds, bias.vbs);
        EXPECT_NEAR(got.byGate, want.byGate, 1e-4 * scale) << where;
        EXPECT_NEAR(got.byBulk, want.byBulk, 1e-4 * scale) << where;
        EXPECT_NEAR(got.byDrain, want.byDrain, 1e-4 * scale) << where;
    }
}

// In accumulation, depletion, subthreshold, the transition to strong inversion, linear and saturated channels, and
// under a bulk forward-biased so far that the current falls with vbs.
constexpr MosBias slopePoints[] = {
    {.vgs = 5, .vds = 4, .vbs = 1},          {.vgs = 3, .vds = 1, .vbs = 4},
    {.vgs = -2.5, .vds = 0.3, .vbs = -0.5},  {.vgs = -0.2, .vds = 1, .vbs = -1},
    {.vgs = 0.2, .vds = 2, .vbs = -0.02},    {.vgs = 0.62, .vds = 0.05, .vbs = 0.3},
    {.vgs = 0.8, .vds = 0.001, .vbs = 0.05}, {.vgs = 1.2, .vds = 0.4, .vbs = 0.5},
    {.vgs = 2, .vds = 0.3, .vbs = -3},       {.vgs = 3, .vds = 4, .vbs = -1.5},
    {.vgs = 4, .vds = 6, .vbs = -0.7},       {.vgs = 5, .vds = 0.05, .vbs = 0.2},
    {.vgs = 0.45, .vds = 1, .vbs = -0.3},
};

TEST(Korm, HasTheSlopesOfItsValues) {
    const std::string slopes =
        " x2u0=-0.004 x2u1=-0.02 x3u1=0.01 x2e=0.003 x3e=0.002 x2mz=8 x2ms=6 x3ms=4 nb=0.05 nd=0.03";
    for (const std::string& card :
         {std::string(cardA), txt_format("%s xpart=0%s", cardA, slopes), txt_format("%s xpart=1%s", cardA, slopes)}) {
        SCOPED_TRACE(card);
        HeldDevice<Korm1Instance> held({4, card});
        const auto& device = held.device();
        for (const MosBias& bias : slopePoints) expectSlopesOfValues(modelOf(device), device, bias);
    }

    HeldDevice<Korm2Instance> held({5, std::string(cardB) + " mu0b=-5 musb=-8 mu2b=0.05 mu2g=0.02 mu3b=0.5 mu3g=0.3 "
                                                            "mu4b=-0.1 mu4g=0.05 uab=0.01 ubb=0.004 u1b=0.02 u1d=0.3 "
                                                            "etab=-0.002 vofb=0.05 vofd=0.04 aib=0.1 bib=0.5 nd=0.02"});
    const auto& device = held.device();
    for (const MosBias& bias : slopePoints) expectSlopesOfValues(modelOf(device), device, bias);
}

// KORM2 evaluates no voltage beyond twice its supplies. Past each bound its current and charges go on along their
// tangents at the bound, so that the slopes that a load stamps there are those that its values follow: held at the
// bound's values, an iterate beyond it would move by the same step in every iteration. The slope along a bound itself
// changes with the other voltages, most of all below the threshold, where the drain lowers it: the slopes by them
// take that change times the distance beyond the bound, or Newton steps several times too far there: at a stack node
// that a rising gate's drain has pumped 8 V past the bound, it swings ever wider about the root. The charges take it
// past every bound, the current wherever it steepens the current's slopes.
TEST(Korm, GoesOnAlongItsTangentsBeyondItsBounds) {
    HeldDevice<Korm2Instance> held(b);
    const auto& device = held.device();
    const auto& model = modelOf(device);
    const auto values = [&](const MosBias& bias) {
        const KormChannel<Taylor1> channel = channelAt(model, device, bias, true);
        return std::array{channel.ids, channel.qg, channel.qb, channel.qd};
    };
    const struct {
        MosBias bound;
        MosBias past;  // a volt beyond it
        double Slopes::*by;
    } bounds[] = {
        {{.vgs = 3, .vds = 2 * model.vdd, .vbs = -1},
         {.vgs = 3, .vds = 2 * model.vdd + 1, .vbs = -1},
         &Slopes::byDrain},
        {{.vgs = 2 * model.vgg, .vds = 2, .vbs = -1}, {.vgs = 2 * model.vgg + 1, .vds = 2, .vbs = -1}, &Slopes::byGate},
        {{.vgs = 3, .vds = 2, .vbs = 2 * model.vbb}, {.vgs = 3, .vds = 2, .vbs = 2 * model.vbb - 1}, &Slopes::byBulk},
    };
    for (const auto& [bound, past, by] : bounds) {
        const auto atBound = values(bound);
        const auto beyond = values(past);
        const double step = (past.vgs - bound.vgs) + (past.vds - bound.vds) + (past.vbs - bound.vbs);
        for (std::size_t i = 0; i < 4; ++i) {
            const double slope = slopesOf(atBound[i]).*by;
            const auto where = txt_format("quantity %d past vgs %g vds %g vbs %g", i, past.vgs, past.vds, past.vbs);
            EXPECT_NEAR(beyond[i].value, atBound[i].value + slope * step, 1e-9 * std::abs(slope) + 1e-30) << where;
            if (i == 0) {
                EXPECT_GT(std::abs(slope), 0) << where;
            }
        }
    }
    const double vdd2 = 2 * model.vdd, vgg2 = 2 * model.vgg, vbb2 = 2 * model.vbb;
    for (const MosBias past : {MosBias{.vgs = 0.5, .vds = vdd2 + 8, .vbs = -1}, MosBias{.vgs = 3, .vds = vdd2 + 8}}) {
        expectSlopesOfValues(model, device, past);
    }
    for (const MosBias past :
         {MosBias{.vgs = vgg2 + 2, .vds = 2, .vbs = -1}, MosBias{.vgs = 0.8, .vds = 3, .vbs = vbb2 - 3},
          MosBias{.vgs = vgg2 + 1, .vds = vdd2 + 5, .vbs = -1}}) {
        expectSlopesOfValues(model, device, past, ChargesOnly);
    }
}

// Far beyond its bounds a KORM2 channel is still a channel: its current rises with its gate and its drain. Where the
// change of a slope along a bound would flatten the current's slope, following it turns the slope over some way past
// the bound: the drain's conductance past the bulk's bound, since gmbs grows with vds, and past the gate's bound under
// an output factor, since gm falls with vds there. Gmin stepping on a multiplier met such a drain, hundreds of volts
// past the bulk's bound, with a negative conductance larger than the step's gmin, and a singular matrix.
TEST(Korm, StaysAChannelFarBeyondItsBounds) {
    const std::string pChannel = "vd d 0 dc -5\nvg g 0 dc -3\nvb b 0 dc 0\nm1 d g 0 b pm l=1u w=8u\n" + mosfetCards(5);
    for (const std::string& deck : {heldDeck(b, 3, 5, 0), pChannel}) {
        TestCircuit circuit(deck + ".tran 1n 1n");
        ASSERT_TRUE(ranCleanly(circuit.run()));
        const auto& device = instanceOf<Korm2Instance>(circuit, korm2Type);
        const auto& model = modelOf(device);
        const double vdd2 = 2 * model.vdd, vgg2 = 2 * model.vgg, vbb2 = 2 * model.vbb;
        for (const double far : {10.0, 100.0, 1000.0}) {
            for (const MosBias past :
                 {MosBias{.vgs = vgg2 + far, .vds = 0.5, .vbs = -1}, MosBias{.vgs = vgg2 + far, .vds = vdd2, .vbs = 0},
                  MosBias{.vgs = 1, .vds = 0.5, .vbs = vbb2 - far},
                  MosBias{.vgs = vgg2 + far, .vds = 0.5, .vbs = vbb2 - far},
                  MosBias{.vgs = 3, .vds = vdd2 + far, .vbs = -1}, MosBias{.vgs = vgg2, .vds = vdd2 + far, .vbs = 0},
                  MosBias{.vgs = 0.5, .vds = vdd2 + far, .vbs = vbb2 - far}}) {
                const Taylor1 ids = channelAt(model, device, past, true).ids;
                const auto where = txt_format("vgs %g vds %g vbs %g", past.vgs, past.vds, past.vbs);
                EXPECT_GT(ids.d1_r, 0) << where;
                EXPECT_GE(ids.d1_p, 0) << where;
            }
        }
    }
}

// At vds = 0 a channel carries no current but conducts most: the tangent there has the drain conductance that the
// current's slope tends to from either side. One that dropped it left a node that a conducting channel holds at a
// rail without a conductance at every second iterate, and Newton cycled about the rail.
TEST(Korm, ConductsWithNoVoltageAcrossItsChannel) {
    const auto expectConductance = [](const auto& model, const auto& device) {
        for (const double vgs : {5.0, 2.0, 0.5}) {
            const Taylor1 at = channelAt(model, device, {.vgs = vgs, .vds = 0, .vbs = -1}, false).ids;
            const double nearBy = channelAt(model, device, {.vgs = vgs, .vds = 1e-12, .vbs = -1}, false).ids.d1_r;
            EXPECT_LE(std::abs(at.value), 1e-30) << "vgs " << vgs;
            EXPECT_GT(nearBy, 0) << "vgs " << vgs;
            EXPECT_NEAR(at.d1_r, nearBy, 1e-4 * nearBy) << "vgs " << vgs;
        }
    };
    HeldDevice<Korm1Instance> first(a);
    const auto& korm1 = first.device();
    expectConductance(modelOf(korm1), korm1);
    HeldDevice<Korm2Instance> second(b);
    const auto& korm2 = second.device();
    expectConductance(modelOf(korm2), korm2);
}

// The charges of the gate, bulk, drain and source of a device at a bias, whichever end acts as its source.
template <class Model, class Instance>
std::array<double, 4> terminalCharges(const Model& model, const Instance& device, const MosBias& bias) {
    const KormChannel<Taylor1> channel = channelAt(model, device, bias.forward(), true);
    const double drain = channel.qd.value;
    const double source = -(channel.qg.value + channel.qb.value + channel.qd.value);
    const bool forward = bias.vds >= 0;
    return {channel.qg.value, channel.qb.value, forward ? drain : source, forward ? source : drain};
}

// Each terminal charge is a continuous function of the voltages: along lines through every region, across vds = 0 and
// into a forward-biased bulk, no step of 0.1 mV moves a charge by more than a few times the oxide capacitance allows.
// A jump would be a current that no shorter time step removes.
template <class Model, class Instance>
void expectContinuousCharges(const Model& model, const Instance& device, double oxide) {
    constexpr double h = 1e-4;
    const auto scan = [&](MosBias from, MosBias direction, double length) {
        std::array<double, 4> last = terminalCharges(model, device, from);
        for (double x = h; x <= length; x += h) {
            const MosBias at{.vgs = from.vgs + x * direction.vgs,
                             .vds = from.vds + x * direction.vds,
                             .vbs = from.vbs + x * direction.vbs};
            const std::array<double, 4> next = terminalCharges(model, device, at);
            for (std::size_t i = 0; i < 4; ++i) {
                ASSERT_LE(std::abs(next[i] - last[i]), 4 * oxide * h)
                    << "charge " << i << " at vgs " << at.vgs << " vds " << at.vds << " vbs " << at.vbs;
            }
            last = next;
        }
    };
    for (const double vbs : {-3.0, -0.5, 0.0, 0.01, 0.3, 0.6}) {
        for (const double vds : {-2.0, -0.05, 0.0, 0.05, 3.0}) scan({.vgs = -2, .vds = vds, .vbs = vbs}, {.vgs = 1}, 6);
        for (const double vgs : {0.3, 0.9, 1.5, 3.0}) scan({.vgs = vgs, .vds = -1, .vbs = vbs}, {.vds = 1}, 2);
    }
    for (const double vgs : {0.6, 0.95, 1.5, 3.0}) {
        for (const double vds : {-0.5, 0.0, 0.5, 3.0}) scan({.vgs = vgs, .vds = vds, .vbs = -3}, {.vbs = 1}, 3.7);
    }
}

TEST(Korm, KeepsItsChargesContinuous) {
    for (const std::string_view more : {"", " xpart=1", " x2e=0.01 x3e=0.004"}) {
        HeldDevice<Korm1Instance> held({4, std::string(cardA) + std::string(more)});
        const auto& device = held.device();
        SCOPED_TRACE(more);
        expectContinuousCharges(modelOf(device), device, modelOf(device).cox * 2e-6 * 10e-6 * 1e4);
    }
    HeldDevice<Korm2Instance> held(b);
    const auto& device = held.device();
    expectContinuousCharges(modelOf(device), device, device.size->coxWL);
}

// Wherever a channel conducts, just above the threshold that its current reports and below it, where its current is
// that of weak inversion, it holds inversion charge, and its source has a capacitance: a channel that conducts without
// them leaves a node that only such channels reach without capacitance, and that node must then jump. Nor has its
// drain a negative capacitance, which would leave such a node with a negative one.
template <class Model, class Instance>
void expectChargeWhereItConducts(const Model& model, const Instance& device, double oxide) {
    for (const double vbs : {0.0, -1.0, -3.0}) {
        for (const double vds : {0.01, 2.0}) {
            const double threshold = channelAt(model, device, {.vds = vds, .vbs = vbs}, true).von;
            for (const double overdrive : {1.0, 0.01, -0.05, -0.2}) {
                const KormChannel<Taylor1> channel =
                    channelAt(model, device, {.vgs = threshold + overdrive, .vds = vds, .vbs = vbs}, true);
                const Taylor1 source = -(channel.qg + channel.qb + channel.qd);
                const auto where = txt_format("vbs %g vds %g, %g V from the threshold", vbs, vds, overdrive);
                EXPECT_GT(channel.ids.value, 0) << where;
                EXPECT_GT(channel.qg.value + channel.qb.value, 1e-6 * oxide) << where;
                EXPECT_GT(-(source.d1_p + source.d1_q + source.d1_r), 1e-6 * oxide) << where;
                EXPECT_GE(channel.qd.d1_r, 0) << where;
            }
        }
    }
}

TEST(Korm, HoldsChargeWhereItConducts) {
    HeldDevice<Korm1Instance> first(a);
    const auto& korm1 = first.device();
    expectChargeWhereItConducts(modelOf(korm1), korm1, modelOf(korm1).cox * 2e-6 * 10e-6 * 1e4);
    HeldDevice<Korm2Instance> second(b);
    const auto& korm2 = second.device();
    expectChargeWhereItConducts(modelOf(korm2), korm2, korm2.size->coxWL);
}

// Below its threshold a channel's gate and bulk charges are those of the depletion layer, which the source does not
// hold and so must not move: a node that reaches only such a source would steer the gate's charge while holding none.
// Well below the threshold, with the source far from the bulk, at it or beyond it, as the drain end of a reversed
// device often is, the source's slope of both is nearly 0, while the gate keeps a capacitance to the bulk.
template <class Model, class Instance>
void expectNoDepletionChargeMovedBySource(const Model& model, const Instance& device, double oxide,
                                          std::span<const MosBias> biases) {
    for (const MosBias bias : biases) {
        SCOPED_TRACE(txt_format("vgs %g, vds %g, vbs %g", bias.vgs, bias.vds, bias.vbs));
        const KormChannel<Taylor1> channel = channelAt(model, device, bias, true);
        ASSERT_GT(channel.von - bias.vgs, 0.5);
        for (const Taylor1& charge : {channel.qg, channel.qb}) {
            EXPECT_LT(std::abs(charge.d1_p + charge.d1_q + charge.d1_r), 1e-4 * oxide);
        }
        EXPECT_GT(channel.qg.d1_p, oxide / 10);
    }
}

TEST(Korm, MovesNoDepletionChargeWithItsSource) {
    constexpr MosBias reversedBulk[] = {
        {.vgs = 0.5, .vds = 2, .vbs = -3}, {.vgs = -0.3, .vds = 0.1, .vbs = 0}, {.vgs = -0.5, .vds = 4, .vbs = -1}};
    constexpr MosBias forwardBulk[] = {{.vgs = -0.3, .vds = 2, .vbs = 0.3},
                                       {.vgs = -0.4, .vds = 0.1, .vbs = 0.05},
                                       {.vgs = -0.4, .vds = 3, .vbs = 0.6}};
    HeldDevice<Korm1Instance> first(a);
    const auto& korm1 = first.device();
    const double oxide = modelOf(korm1).cox * 2e-6 * 10e-6 * 1e4;
    expectNoDepletionChargeMovedBySource(modelOf(korm1), korm1, oxide, reversedBulk);
    expectNoDepletionChargeMovedBySource(modelOf(korm1), korm1, oxide, forwardBulk);
    HeldDevice<Korm2Instance> second(b);
    const auto& korm2 = second.device();
    expectNoDepletionChargeMovedBySource(modelOf(korm2), korm2, korm2.size->coxWL, reversedBulk);
}

// The slopes of a KORM1 channel by its body bias run on into a forward-biased bulk, where the drain end of a reversed
// device whose source is tied to its bulk sits: with a kink there its slopes would turn with the sign of vds.
TEST(Korm, HasSmoothSlopesAcrossAnUnbiasedBulk) {
    HeldDevice<Korm1Instance> held(a);
    const auto& device = held.device();
    for (const MosBias bias :
         {MosBias{.vgs = 3, .vds = 0.5}, MosBias{.vgs = 0.9, .vds = 2}, MosBias{.vgs = 2, .vds = 3}}) {
        const auto at = [&](double vbs) {
            return channelAt(modelOf(device), device, {.vgs = bias.vgs, .vds = bias.vds, .vbs = vbs}, true);
        };
        const KormChannel<Taylor1> reverse = at(-1e-7);
        const KormChannel<Taylor1> forward = at(1e-7);
        const auto where = txt_format("vgs %g vds %g", bias.vgs, bias.vds);
        EXPECT_NEAR(forward.ids.d1_q, reverse.ids.d1_q, 1e-4 * std::abs(reverse.ids.d1_q)) << where;
        for (const auto& [up, down] :
             {std::pair{forward.qg, reverse.qg}, {forward.qb, reverse.qb}, {forward.qd, reverse.qd}}) {
            EXPECT_NEAR(up.d1_q, down.d1_q, 1e-4 * std::abs(reverse.qb.d1_q) + 1e-22) << where;
        }
    }
}

// Nor do the capacitances step at the threshold, where the depletion charge's capacitance falls to zero and the
// channel's would start at two thirds of the oxide's or more: a node that only the channel holds would see its tangent
// point past the threshold from either side, and Newton would cycle between the two. Along the gate, on both sides of
// the threshold and at drain voltages from the linear region to saturation, no capacitance changes by more than a
// hundredth of the oxide capacitance in a step of 0.1 mV.
TEST(Korm, TurnsItsChannelOnWithoutAStepInItsCapacitances) {
    HeldDevice<Korm2Instance> held(b);
    const auto& device = held.device();
    const double oxide = device.size->coxWL;
    const auto capacitances = [&](const MosBias& bias) {
        const KormChannel<Taylor1> channel = channelAt(modelOf(device), device, bias, true);
        return std::array{slopesOf(channel.qg), slopesOf(channel.qb), slopesOf(channel.qd)};
    };
    constexpr double h = 1e-4;
    for (const double vds : {0.0, 0.01, 0.1, 2.0}) {
        for (const double vbs : {0.0, -2.0}) {
            // The threshold does not depend on vgs.
            const double vth = channelAt(modelOf(device), device, {.vgs = 0, .vds = vds, .vbs = vbs}, true).von;
            auto last = capacitances({.vgs = vth - 0.3, .vds = vds, .vbs = vbs});
            for (double vgt = -0.3 + h; vgt <= 0.3; vgt += h) {
                const auto next = capacitances({.vgs = vth + vgt, .vds = vds, .vbs = vbs});
                for (std::size_t i = 0; i < 3; ++i) {
                    const auto where = txt_format("charge %d at vgt %g vds %g vbs %g", i, vgt, vds, vbs);
                    ASSERT_NEAR(next[i].byGate, last[i].byGate, 0.01 * oxide) << where;
                    ASSERT_NEAR(next[i].byDrain, last[i].byDrain, 0.01 * oxide) << where;
                    ASSERT_NEAR(next[i].byBulk, last[i].byBulk, 0.01 * oxide) << where;
                }
                last = next;
            }
        }
    }
}

// The gate is driven, the other terminals held: the drain carries gm, and each terminal the capacitance to the gate.
struct GateResponse {
    double gm;
    double gate, drain;  // capacitances, F
};

GateResponse gateResponse(const DeckResult& result) {
    constexpr double omega = twoPi * 1e3;
    const Complex drain = -result.complexValue("i(vd)");
    return {drain.real(), -result.complexValue("i(vg)").imag() / omega, drain.imag() / omega};
}

TEST(Korm, RespondsToItsGateWithItsSlopes) {
    const struct {
        Card card;
        GateResponse expected;
    } cases[] = {
        {a, {4.72444e-4, 20.5787e-15, -7.3664e-15}},
        {{4, std::string(cardA) + " xpart=1"}, {4.72444e-4, 20.5787e-15, 0}},
        {b, {2.65508e-4, 15.3467e-15, -6.13867e-15}},
    };
    for (const auto& [card, expected] : cases) {
        const DeckResult result = runDeck(heldDeck(card, 3, 5, 0) + ".ac lin 1 1k 1k");
        ASSERT_TRUE(ranCleanly(result));
        const GateResponse got = gateResponse(result);
        EXPECT_TRUE(isNear(result, got.gm, expected.gm, {1e-5}));
        EXPECT_TRUE(isNear(result, got.gate, expected.gate, {1e-5}));
        EXPECT_TRUE(isNear(result, got.drain, expected.drain, {1e-5, 1e-25}));
    }
}

// With overlaps and junctions, drain and source differ; the device stays the same when they change places.
TEST(Korm, IsTheSameDeviceReversedAndMirrored) {
    for (const Card* card : {&a, &b}) {
        const Card full{card->level, card->parameters +
                                         " cgso=2e-10 cgdo=3e-10 cgbo=1e-10 cj=2e-4 cjsw=1e-10 mj=0.4 "
                                         "mjsw=0.3 pb=0.8 pbsw=0.9 js=1e-4"};
        const std::string forward = "ad=2e-11 as=3e-11 pd=2e-5 ps=3e-5";
        const std::string swapped = "ad=3e-11 as=2e-11 pd=3e-5 ps=2e-5";
        const Card exchanged{card->level, card->parameters +
                                              " cgso=3e-10 cgdo=2e-10 cgbo=1e-10 cj=2e-4 cjsw=1e-10 "
                                              "mj=0.4 mjsw=0.3 pb=0.8 pbsw=0.9 js=1e-4"};
        for (const double vds : {5.0, 0.4}) {
            const DeckResult plain = runDeck(heldDeck(full, 2.5, vds, -1, 1, false, forward) + ".ac lin 1 1meg 1meg");
            const DeckResult reversed =
                runDeck(heldDeck(exchanged, 2.5, vds, -1, 1, true, swapped) + ".ac lin 1 1meg 1meg");
            const DeckResult mirrored =
                runDeck(heldDeck(full, 2.5, vds, -1, -1, false, forward) + ".ac lin 1 1meg 1meg");
            ASSERT_TRUE(ranCleanly(plain));
            for (const std::string_view source : {"i(vd)", "i(vg)", "i(vb)"}) {
                const Complex expected = plain.complexValue(source);
                EXPECT_TRUE(isNear(reversed, reversed.complexValue(source), expected, {1e-6})) << source;
                EXPECT_TRUE(isNear(mirrored, mirrored.complexValue(source), expected, {1e-6})) << source;
            }
        }
    }
}

// The gate, fed through 1 Mohm, charges the capacitance that it sees with all other terminals held.
TEST(Korm, HasThePoleOfItsGateCapacitance) {
    for (const auto& [card, pole] : {std::pair{&a, -4.85940e7}, {&b, -6.51607e7}}) {
        std::string deck = heldDeck(*card, 3, 5, 0);
        deck.replace(deck.find("vg g 0 dc 3 ac 1"), 16, "vg src 0 dc 3\nrg src g 1meg");
        const DeckResult result = runDeck(deck + ".pz g 0 g 0 cur pol");
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, result.complexValue("pole(1)"), pole, {1e-3}));
    }
}

// The charge that a gate ramp takes from its source, and gives back on the way down.
TEST(Korm, ReturnsTheChargeOfItsGate) {
    for (const auto& [card, expected] : {std::pair{&a, 55.394e-15}, {&b, 42.420e-15}}) {
        const DeckResult result =
            runDeck(txt_format("vd d 0 dc 5\nvg g 0 pwl(0 0 10n 3 20n 3 30n 0)\nm1 d g 0 0 k l=2u w=10u\n%s\n"
                               ".options reltol=1e-6 abstol=1e-15\n.tran 10p 30n 0 10p",
                               card->model("k")));
        ASSERT_TRUE(ranCleanly(result));
        const std::vector<double> time = result.real("time");
        const std::vector<double> current = result.real("i(vg)");
        double up = 0, down = 0;
        for (std::size_t i = 1; i < time.size(); ++i) {
            const double charge = -(current[i] + current[i - 1]) / 2 * (time[i] - time[i - 1]);
            (time[i] <= 15e-9 ? up : down) += charge;
        }
        EXPECT_NEAR(up, expected, 1e-2 * expected);
        EXPECT_NEAR(down, -expected, 1e-2 * expected);
    }
}

// A sine of 1 mV on the gate or the drain, with overlaps and junctions on the card: in saturation, in the linear region
// and with the drain acting as the source, the current of every held terminal has the phasor that the AC analysis
// gives it. At 1 GHz the charges carry as much of it as the channel does.
TEST(Korm, ChargesItsTerminalsAsItsSmallSignalModelSays) {
    constexpr double frequency = 1e9;
    constexpr double period = 1 / frequency;
    constexpr double end = 3 * period;
    constexpr double amplitude = 1e-3;
    constexpr std::string_view parasitics =
        " cgso=2e-10 cgdo=3e-10 cgbo=1e-10 cj=2e-4 cjsw=1e-10 mj=0.4 mjsw=0.3 pb=0.8 pbsw=0.9";
    for (const Card* card : {&a, &b}) {
        for (const double vds : {2.0, 0.2, -2.0}) {
            for (const std::string_view driven : {"vd", "vg"}) {
                // `signal` gives what the driven source adds to its DC value.
                const auto deck = [&](const std::function<std::string(double dc)>& signal, std::string_view analysis) {
                    const auto source = [&](std::string_view name, double dc) {
                        return txt_format("%s %s 0 dc %g %s", name, name.substr(1), dc,
                                          name == driven ? signal(dc) : "");
                    };
                    return txt_format(
                        "%s\n%s\nvb b 0 dc -3\nm1 d g 0 b k l=2u w=10u ad=2e-11 as=3e-11 pd=2e-5 ps=3e-5\n%s%s\n"
                        ".options reltol=1e-6 abstol=1e-15\n%s",
                        source("vd", vds), source("vg", 3), card->model("k"), parasitics, analysis);
                };
                const DeckResult ac = runDeck(deck([](double) { return std::string("ac 1"); },
                                                   txt_format(".ac lin 1 %g %g", frequency, frequency)));
                const DeckResult tran =
                    runDeck(deck([&](double dc) { return txt_format("sin(%g %g %g)", dc, amplitude, frequency); },
                                 txt_format(".tran %g %g 0 %g", period / 200, end, period / 200)));
                ASSERT_TRUE(ranCleanly(ac));
                ASSERT_TRUE(ranCleanly(tran));
                const double largest = amplitude * std::abs(ac.complexValue(txt_format("i(%s)", driven)));
                for (const std::string_view terminal : {"vd", "vg", "vb"}) {
                    const std::string current = txt_format("i(%s)", terminal);
                    const Complex expected = Complex(0, -amplitude) * ac.complexValue(current);
                    EXPECT_TRUE(
                        isNear(tran, tran.plot().fundamental(current, frequency, end), expected, {0, 1e-3 * largest}))
                        << "level " << card->level << ", vds " << vds << ", " << driven << " driven, at " << terminal;
                }
            }
        }
    }
}

std::string inverter(const Card& card, std::string_view input, std::string_view analysis) {
    return txt_format(
        "vdd vdd 0 dc 5\nvin in 0 %s\nmn out in 0 0 kn l=2u w=10u\nmp out in vdd vdd kp l=2u w=10u\n"
        "cl out 0 100f\n%s\n%s\n%s",
        input, card.model("kn"), card.model("kp", "pmos"), analysis);
}

TEST(Korm, SwitchesAnInverterFromRailToRail) {
    for (const auto& [card, atTwo] : {std::pair{&a, 4.5849}, {&b, 4.2900}}) {
        for (const auto& [input, output] : {std::pair{0.0, 5.0}, {2.0, atTwo}, {2.5, 2.5}, {5.0, 0.0}}) {
            const DeckResult result = runDeck(inverter(*card, txt_format("dc %g", input), ".op"));
            ASSERT_TRUE(ranCleanly(result));
            EXPECT_EQ(result.messages, "");
            EXPECT_TRUE(isNear(result, result.value("v(out)"), output, {0, 5e-3}));
        }

        const DeckResult sweep = runDeck(inverter(*card, "dc 0", ".dc vin 0 5 0.05"));
        ASSERT_TRUE(ranCleanly(sweep));
        const std::vector<double> out = sweep.real("v(out)");
        EXPECT_NEAR(out.front(), 5, 5e-3);
        EXPECT_NEAR(out.back(), 0, 5e-3);
        EXPECT_TRUE(std::ranges::is_sorted(out, std::greater<>()));

        const DeckResult tran = runDeck(inverter(*card, "pulse(0 5 1n 1n 1n 10n 20n)", ".tran 0.1n 30n"));
        ASSERT_TRUE(ranCleanly(tran));
        EXPECT_NEAR(tran.plot().at("v(out)", 0.5e-9), 5, 5e-3);
        EXPECT_NEAR(tran.plot().at("v(out)", 12e-9), 0, 5e-3);
        EXPECT_NEAR(tran.plot().at("v(out)", 19e-9), 5, 5e-3);
    }
}

// A diode-connected device far above ground, fed a current that only a correct operating point carries.
TEST(Korm, ConvergesOnlyOnItsOperatingPoint) {
    const DeckResult result =
        runDeck(txt_format("vs s 0 dc 100\ni1 0 d dc 10n\nm1 d d s s k l=2u w=10u\n%s\n.op", a.model("k")));
    ASSERT_TRUE(ranCleanly(result));
    EXPECT_NEAR(result.value("v(d)") - 100, 0.4184, 1e-3);
}

// The components that the curvature of the current makes of a small signal.
TEST(Korm, DistortsWithTheCurvatureOfItsCurrent) {
    const Card withoutN0{4, "vfb=-0.8 phi=0.7 k1=0.9 k2=0.05 eta=0.02 muz=500 mus=550 u0=0.05 u1=0.2 tox=0.025 vdd=5"};
    const struct {
        const Card* card;
        double vgs, vds;
        bool onGate;
        double amplitude;
        double second, third;
    } cases[] = {
        {&a, 3, 5, true, 10e-3, 2.9371e-9, 1.7589e-12},
        {&a, 3, 0.5, false, 10e-3, 1.1043e-8, 3.1089e-12},
        {&withoutN0, 0.5, 2, true, 1e-3, 4.958e-12, 6.31e-14},
    };
    for (const auto& [card, vgs, vds, onGate, amplitude, second, third] : cases) {
        std::array<Complex, 2> nChannel{};
        for (const int polarity : {1, -1}) {
            for (const bool reversed : {false, true}) {
                std::string deck = heldDeck(*card, vgs, vds, 0, polarity, reversed);
                const std::string_view driven = onGate ? "vg g 0 dc" : "vd d 0 dc";
                const std::size_t at = deck.find(driven);
                const std::size_t end = deck.find('\n', at);
                deck.insert(end, txt_format(" distof1 %g", amplitude));
                const DeckResult result = runDeck(deck + ".disto lin 1 1k 1k");
                ASSERT_TRUE(ranCleanly(result));
                const Complex got2 = result.plot("DISTORTION - 2nd").complex("i(vd)")[0];
                const Complex got3 = result.plot("DISTORTION - 3rd").complex("i(vd)")[0];
                EXPECT_NEAR(std::abs(got2), second, 5e-3 * second);
                EXPECT_NEAR(std::abs(got3), third, 5e-3 * third);
                if (polarity > 0 && !reversed) nChannel = {got2, got3};
                if (polarity < 0) {
                    EXPECT_TRUE(isNear(result, got2, -nChannel[0], {1e-6}));
                    EXPECT_TRUE(isNear(result, got3, nChannel[1], {1e-6}));
                }
            }
        }
    }
}

TEST(Korm, RefusesAChannelOfNoLength) {
    const DeckResult result = runDeck("vd d 0 dc 5\nm1 d d 0 0 nch l=1u w=10u\n.model nch nmos level=4 dl=1\n.op");
    EXPECT_NE(result.code, Ok);
    EXPECT_NE(result.messages.find("Fatal error: K1: mosfet m1, model nch: Effective channel length <=0"),
              std::string::npos)
        << result.messages;
}

// Cards that leave out what divides: no oxide, no body effect, no supply voltage.
TEST(Korm, GivesFiniteResultsForBareCards) {
    const Card cards[] = {
        {4, ""},
        {4, "vfb=-0.8 phi=0.7 k2=0.05 eta=0.02 muz=500 mus=550 u0=0.05 u1=0.2 n0=1.5 tox=0.025 vdd=5"},
        {4, "vfb=-0.8 phi=0.7 k1=0.9 k2=0.05 eta=0.02 muz=500 mus=550 u0=0.05 u1=0.2 n0=1.5 tox=0.025"},
        {5, ""},
    };
    for (const Card& card : cards) {
        for (const std::string_view analysis : {".ac lin 3 1k 1meg", ".tran 0.1n 10n"}) {
            const DeckResult result =
                runDeck(txt_format("vd d 0 dc 5\nvg g 0 dc 0 ac 1 pulse(0 3 1n 1n 1n 5n 10n)\nm1 d g 0 0 k "
                                   "l=2u w=10u\n%s\n%s",
                                   card.model("k"), analysis));
            ASSERT_TRUE(ranCleanly(result));
            for (const std::string_view vector : {"i(vd)", "i(vg)"}) {
                for (const Complex value : result.complex(vector)) {
                    EXPECT_TRUE(std::isfinite(value.real()) && std::isfinite(value.imag())) << result.deck;
                }
            }
        }
    }
}

// A series resistance that appears later still gets its node, and later runs make no more.
TEST(Korm, MakesTheDrainResistanceOfAnAlteredInstance) {
    for (const Card* card : {&a, &c}) {
        const auto deck = [&](double nrd) {
            return txt_format("vd d 0 dc 1\nvg s 0 dc 3\nrg s g 1k\nm1 d g 0 0 k l=2u w=10u nrd=%g\n%s rsh=100\n.op",
                              nrd, card->model("k"));
        };
        TestCircuit altered(deck(0));
        ASSERT_TRUE(ranCleanly(altered.run()));
        const double withoutResistance = altered.result().value("i(vd)");
        ASSERT_EQ(altered.set("m1", "nrd", 1.0), Ok);
        const DeckResult again = altered.run();
        const int equations = altered.circuit().numEquations();
        ASSERT_TRUE(ranCleanly(altered.run(".tran 1n 5n")));
        ASSERT_TRUE(ranCleanly(altered.run(".pz g 0 g 0 cur pol")));
        ASSERT_TRUE(ranCleanly(altered.run(".op")));
        EXPECT_EQ(altered.circuit().numEquations(), equations);
        const DeckResult fresh = runDeck(deck(1));
        EXPECT_TRUE(isNear(again, again.value("i(vd)"), fresh.value("i(vd)"), {1e-9}));
        EXPECT_GT(std::abs(again.value("i(vd)") - withoutResistance), 1e-3 * std::abs(withoutResistance));
    }
}

TEST(Korm, SharesTheValuesOfOneSize) {
    TestCircuit circuit(
        "vd d 0 dc 5\nm1 d d 0 0 k l=2u w=10u\nm2 d d 0 0 k l=2u w=10u\nm3 d d 0 0 k l=2u w=20u\n"
        ".model k nmos level=5\n.op");
    ASSERT_TRUE(ranCleanly(circuit.run()));
    const DeviceTable table = deviceTable();
    const auto index = std::ranges::find(table, &korm2Type) - table.begin();
    std::map<std::string, const Korm2Size*> sizes;
    for (auto [model, device] : instancesOf<Korm2Instance>(circuit.circuit().models[index])) {
        sizes[std::string(device.name.text())] = device.size;
        EXPECT_EQ(model.sizes.size(), 2u);
    }
    EXPECT_EQ(sizes["m1"], sizes["m2"]);
    EXPECT_NE(sizes["m1"], sizes["m3"]);
}

// An instance keeps the terms of vbs alone, and the exponential of its diffusion current, from one load to the next. A
// load that takes them gives, bit for bit, what a load without them gives, and a change of the card drops them.
TEST(Korm, KeepsTheTermsOfItsBulkOnlyAsLongAsTheyHold) {
    const std::string card = std::string(cardB) + " nb=0.3 mu0b=-5 etab=-0.002";
    TestCircuit circuit(heldDeck({5, card}, 3, 2, -1) + ".op");
    ASSERT_TRUE(ranCleanly(circuit.run()));
    auto& device = instanceOf<Korm2Instance>(circuit, korm2Type);
    const auto bits = [](const KormChannel<Taylor1>& channel) {
        std::vector<std::uint64_t> all;
        for (const Taylor1& x : {channel.ids, channel.qg, channel.qb, channel.qd}) {
            for (const double part : {x.value, x.d1_p, x.d1_q, x.d1_r})
                all.push_back(std::bit_cast<std::uint64_t>(part));
        }
        all.push_back(std::bit_cast<std::uint64_t>(channel.vdsat));
        return all;
    };
    const MosBias sequence[] = {
        {.vgs = 3, .vds = 2, .vbs = -1},   {.vgs = 0.2, .vds = 3, .vbs = -1},  {.vgs = 0.1, .vds = 3, .vbs = -1},
        {.vgs = 0.1, .vds = 3, .vbs = -1}, {.vgs = 1, .vds = 0.1, .vbs = 0.3}, {.vgs = 0, .vds = 4, .vbs = 0.3},
        {.vgs = 2, .vds = 1, .vbs = -1},   {.vgs = 2, .vds = 1, .vbs = 0},     {.vgs = 2, .vds = 1, .vbs = -0.0},
        {.vgs = 0.6, .vds = 5, .vbs = 0},
    };
    for (const MosBias& bias : sequence) {
        const KormChannel<Taylor1> kept = channelAt(modelOf(device), device, bias, true);
        device.bulkTerms = {};
        device.weakExp = {};
        EXPECT_EQ(bits(kept), bits(channelAt(modelOf(device), device, bias, true)))
            << "vgs " << bias.vgs << " vds " << bias.vds << " vbs " << bias.vbs;
    }

    ASSERT_TRUE(ranCleanly(circuit.run()));
    ASSERT_EQ(circuit.set("k", "k1", 1.3), Ok);
    const DeckResult altered = circuit.run();
    const DeckResult fresh = runDeck(heldDeck({5, card + " k1=1.3"}, 3, 2, -1) + ".op");
    EXPECT_EQ(altered.value("i(vd)"), fresh.value("i(vd)"));
}

TEST(Korm, KeepsItsParameters) {
    TestCircuit circuit(
        "vd d 0 dc 1\nm1 d d 0 0 k1 ic=1.5,2.5 off\nm2 d d 0 0 k2\n.model k1 nmos level=4 xpart=0.7 lk1=0.2\n"
        ".model k2 pmos level=5 xpart=0.7\n.op");
    ASSERT_TRUE(ranCleanly(circuit.run()));
    EXPECT_EQ(circuit.ask("m1", "vds"), 1.5);
    EXPECT_EQ(circuit.ask("m1", "vgs"), 2.5);
    EXPECT_EQ(circuit.ask("m1", "vbs"), 0);
    EXPECT_EQ(circuit.ask("m1", "off"), 1);
    EXPECT_EQ(circuit.ask("m1", "l"), 5e-6);
    EXPECT_EQ(circuit.ask("k1", "xpart"), 0.7);
    EXPECT_EQ(circuit.ask("k1", "lk1"), 0.2);
    EXPECT_EQ(circuit.ask("k2", "xpart"), 0);
    EXPECT_EQ(circuit.ask("k2", "vbb"), -5);
    EXPECT_EQ(circuit.set("k2", "xpart", 1.5), Ok);
    EXPECT_EQ(circuit.ask("k2", "xpart"), 1);
    EXPECT_EQ(circuit.set("m1", "ic", std::vector<double>{1, 2, 3, 4}), BadParam);
    EXPECT_EQ(circuit.ask("m1", "vds"), 1.5);
}

}  // namespace
}  // namespace zarel::test
