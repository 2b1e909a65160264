// Gate-level CMOS logic in the transient: circuits of the generated gates settle to the bits their input words give,
// on every MOSFET level.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/circuit.h"
#include "support/deck_runner.h"
#include "support/logic_decks.h"
#include "util/format.h"

namespace zarel::test {
namespace {

// The runner takes a deck without its title.
DeckResult run(const LogicDeck& deck) {
    return runDeck(std::string_view(deck.text).substr(deck.text.find('\n') + 1));
}

std::string wrongBitsOf(const LogicDeck& deck, const DeckResult& result) {
    return wrongBits(deck, [&](const std::string& node) { return result.value("v(" + node + ")"); });
}

std::string titleOf(const LogicDeck& deck) {
    return deck.text.substr(0, deck.text.find('\n'));
}

constexpr int levels[] = {1, 2, 3, 6};

// The same circuit at reltol = 1e-6 and a tenth of the step, whose edges stand for the true ones.
LogicStyle tightened(LogicStyle style) {
    style.step /= 10;
    style.options = "reltol=1e-6";
    return style;
}

// The times at which a node crosses half the supply, rising ones positive and falling ones negative.
std::vector<double> edgesOf(const RecordedPlot& plot, const std::string& node, double vdd) {
    const std::vector<double> v = plot.real(node);
    std::vector<double> edges;
    for (std::size_t k = 1; k < v.size(); ++k) {
        const double before = v[k - 1] - vdd / 2;
        const double after = v[k] - vdd / 2;
        if ((before < 0) == (after < 0)) continue;
        const double time = plot.scale[k - 1] + (plot.scale[k] - plot.scale[k - 1]) * before / (before - after);
        edges.push_back(after > before ? time : -time);
    }
    return edges;
}

// How far the run's edges lie from the reference's, at the worst node: infinite where a node has edges of other
// number or direction.
double largestEdgeShift(const RecordedPlot& run, const RecordedPlot& reference, double vdd) {
    double largest = 0;
    for (const std::string& node : reference.names) {
        if (node.find('#') != std::string::npos) continue;
        const std::vector<double> edges = edgesOf(run, node, vdd);
        const std::vector<double> truth = edgesOf(reference, node, vdd);
        if (edges.size() != truth.size()) return std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k < edges.size(); ++k) {
            if ((edges[k] > 0) != (truth[k] > 0)) return std::numeric_limits<double>::infinity();
            largest = std::max(largest, std::abs(std::abs(edges[k]) - std::abs(truth[k])));
        }
    }
    return largest;
}

TEST(Logic, SmallCircuitsSettleToTheirWordsOnEveryLevel) {
    for (const int level : levels) {
        const LogicStyle style{.models = mosfetCards(level)};
        for (const LogicDeck& deck : {adderDeck(4, 15, 1, style), adderDeck(2, 1, 1, style),
                                      inverterChainDeck(5, style), inverterChainDeck(6, style)}) {
            SCOPED_TRACE(txt_format("level %d: %s", level, titleOf(deck)));
            const DeckResult result = run(deck);
            ASSERT_TRUE(ranCleanly(result));
            EXPECT_EQ(wrongBitsOf(deck, result), "");
        }
    }
}

// Designs of other kinds than the multiplier's, on every model: adders of NANDs, of NORs and of transmission gates,
// decoders with stacks of three and four, and flip-flops of transmission-gate latches, which a shift register and a
// ripple counter clock through several words. The inputs switch in 10 ps or in 1 ns, and the flip-flops start from
// their operating point or from ".ic" cards.
TEST(Logic, OtherDesignsSettleToTheirWordsOnEveryModel) {
    for (const int level : {1, 2, 3, 6, 4, 5}) {
        for (const double rise : {10e-12, 1e-9}) {
            const LogicStyle style{.models = mosfetCards(level), .rise = rise};
            LogicStyle fromOperatingPoint = style;
            fromOperatingPoint.start = Start::OperatingPoint;
            const auto built = [&](AdderCell cell) {
                LogicStyle cells = style;
                cells.adder = cell;
                return cells;
            };
            for (const LogicDeck& deck :
                 {adderDeck(4, 11, 7, built(AdderCell::Nand)), adderDeck(4, 9, 7, built(AdderCell::Nor)),
                  adderDeck(4, 13, 11, built(AdderCell::Transmission)), decoderDeck(3, 5, style),
                  decoderDeck(4, 9, style), shiftRegisterDeck(4, 0b0110, 0b101, 3, style),
                  shiftRegisterDeck(3, 0, 0b110, 3, fromOperatingPoint), counterDeck(3, 5, 4, style)}) {
                SCOPED_TRACE(txt_format("level %d, rise %g s: %s", level, rise, titleOf(deck)));
                const DeckResult result = run(deck);
                ASSERT_TRUE(ranCleanly(result));
                EXPECT_EQ(wrongBitsOf(deck, result), "");
            }
        }
    }
}

// With uic and ".ic" cards on its flip-flops alone, a counter starts with every other node at 0 V, its supply among
// them, and at its first time point the supply steps to 5 V at once. On cards without overlaps or junctions the nodes
// that no capacitance holds, and the clock lines that gate capacitances divide from the supply, then jump by volts
// whatever the step, and Newton needs far more than one time point's iterations to bring them to a solution. The
// counter must still count from its cards, on every model.
TEST(Logic, ACounterStartedFromItsInitialConditionsAloneCountsOnEveryModel) {
    for (const int level : {1, 2, 3, 6, 4, 5}) {
        const LogicDeck deck =
            counterDeck(4, 5, 11, {.models = mosfetCards(level, false), .start = Start::InitialState});
        SCOPED_TRACE(txt_format("level %d: %s", level, titleOf(deck)));
        const DeckResult result = run(deck);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_EQ(wrongBitsOf(deck, result), "");
    }
}

// The deck started with uic from ".ic" cards on every node but those of its voltage sources, at the values of the first
// point of `run`.
LogicDeck startedAtRest(LogicDeck deck, const RecordedPlot& run) {
    std::set<std::string> driven;
    std::istringstream lines(deck.text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        std::string node;
        if (words >> name >> node && name.front() == 'v') driven.insert(node);
    }
    std::string cards = ".ic";
    for (const std::string& node : run.names) {
        if (node.find('#') == std::string::npos && !driven.contains(node)) {
            cards += txt_format(" v(%s)=%g", node, run.real(node).front());
        }
    }
    const std::size_t ic = deck.text.find(".ic");
    deck.text.replace(ic, deck.text.find('\n', ic) - ic, cards);
    deck.text.insert(deck.text.find('\n', deck.text.find(".tran")), " uic");
    return deck;
}

// Started with uic from the state that its operating point holds, on every node but those of its sources, a shift
// register is at rest but for its supply, clock and data, which step from 0 V to their values at the first time point.
// The supply's step lifts the clock lines through the gate capacitances of the p-channel devices, and the nodes that
// those drive above the supply, forward of their drain junctions, at any step. It must shift as it does from its
// operating point, on every model, with the parasitics of the cards and without.
TEST(Logic, AShiftRegisterStartedAtRestButForItsSourcesShiftsOnEveryModel) {
    for (const int level : {1, 2, 3, 6, 4, 5}) {
        for (const bool parasitics : {true, false}) {
            const LogicDeck held = shiftRegisterDeck(4, 0b0110, 0b101, 3, {.models = mosfetCards(level, parasitics)});
            const DeckResult fromOperatingPoint = run(held);
            ASSERT_TRUE(ranCleanly(fromOperatingPoint));
            const LogicDeck deck = startedAtRest(held, fromOperatingPoint.plot());
            SCOPED_TRACE(txt_format("level %d, %s parasitics: %s", level, parasitics ? "with" : "without", deck.text));
            const DeckResult result = run(deck);
            ASSERT_TRUE(ranCleanly(result));
            EXPECT_EQ(wrongBitsOf(deck, result), "");
        }
    }
}

// On cards without overlap and junction capacitances, the node between two stacked n-channel devices is held only by
// the upper device's gate capacitance to its source, which vanishes where the channel enters depletion. With the lower
// device off, the node must keep its charge and so follow the rising gate a threshold below it; a latch's nodes that
// drive only transmission gates are held the same way. Both runs must finish, with the bits the circuits give.
TEST(Logic, NodesHeldOnlyByGateCapacitancesFollowTheirGates) {
    for (const int level : levels) {
        SCOPED_TRACE(txt_format("level %d", level));
        const std::string cards = mosfetCards(level, false);
        const DeckResult nand = runDeck(R"(
            vdd vdd 0 5
            va a 0 dc 0 pwl(0 0 1n 5)
            vb b 0 dc 0
            mp1 y a vdd vdd pm w=4u l=1u
            mp2 y b vdd vdd pm w=4u l=1u
            mn1 y a m 0 nm w=4u l=1u
            mn2 m b 0 0 nm w=4u l=1u
            .tran 0.2n 4n
            )" + cards);
        ASSERT_TRUE(ranCleanly(nand));
        EXPECT_GT(nand.value("v(y)"), 4.9);
        EXPECT_GT(nand.value("v(m)"), 3);
        EXPECT_LT(nand.value("v(m)"), 4.5);

        const LogicDeck latches = shiftRegisterDeck(3, 0, 0b101, 3, {.models = cards});
        const DeckResult shifted = run(latches);
        ASSERT_TRUE(ranCleanly(shifted));
        EXPECT_EQ(wrongBitsOf(latches, shifted), "");
    }
}

// On cards without overlaps a stack node or a gate output can be held only by a Meyer capacitance that reaches zero
// where the node's solution lies: at the edge of depletion (the NAND stacks of the decoder and of the adders) or at
// the edge of saturation (a latch's inverter that drives only an open transmission gate). Fast edges put the solution
// on that edge at every step.
TEST(Logic, NodesHeldByAGateCapacitanceAtItsEdgeSettleOnCardsWithoutOverlaps) {
    for (const int level : levels) {
        const LogicStyle fast{.models = mosfetCards(level, false), .rise = 10e-12};
        LogicStyle nand = fast;
        nand.adder = AdderCell::Nand;
        LogicStyle slower = fast;
        slower.rise = 100e-12;
        LogicStyle latched = fast;
        latched.start = Start::OperatingPoint;
        for (const LogicDeck& deck : {decoderDeck(3, 5, fast), adderDeck(8, 255, 1, nand), adderDeck(8, 255, 1, slower),
                                      shiftRegisterDeck(8, 0xb2, 0xd, 4, latched)}) {
            SCOPED_TRACE(txt_format("level %d: %s", level, titleOf(deck).c_str()));
            const DeckResult result = run(deck);
            ASSERT_TRUE(ranCleanly(result));
            EXPECT_EQ(wrongBitsOf(deck, result), "");
        }
    }
}

// A node that moves volts within one point, on cards without overlaps, must not leave Newton with a gate charge that
// falls as its voltage rises: the NOR3 outputs of a level-2 decoder, which the fast edges of their inputs push above
// the supply and then pull through vds = 0 within a step, and the clock lines of a counter started from its initial
// conditions alone, whose gates go from accumulation to inversion within the first point, as those of a multiplier
// and an adder started with every node at 0 V do.
TEST(Logic, NodesThatMoveVoltsWithinAPointSettleOnCardsWithoutOverlaps) {
    struct Case {
        std::string what;
        LogicDeck deck;
    };
    std::vector<Case> cases;
    for (const double rise : {5e-12, 12e-12, 20e-12, 32e-12})
        cases.push_back({txt_format("level 2, edges of %g s", rise),
                         decoderDeck(3, 5, {.models = mosfetCards(2, false), .rise = rise})});
    cases.push_back({"level 1", counterDeck(3, 2, 5, {.models = mosfetCards(1, false), .start = Start::InitialState})});
    cases.push_back({"level 3, from rest", multiplierDeck(3, 5, 7,
                                                          {.models = mosfetCards(3, false),
                                                           .adder = AdderCell::Transmission,
                                                           .start = Start::InitialState})});
    cases.push_back(
        {"level 6, from rest", adderDeck(4, 11, 6, {.models = mosfetCards(6, false), .start = Start::InitialState})});
    for (const auto& [what, deck] : cases) {
        SCOPED_TRACE(what + ": " + titleOf(deck));
        const DeckResult result = run(deck);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_EQ(wrongBitsOf(deck, result), "");
    }
}

// The cards of a level with a density of fast surface states, which models weak inversion below the threshold.
std::string withSurfaceStates(const std::string& cards, const std::string& nfs) {
    std::string out;
    std::istringstream lines(cards);
    for (std::string line; std::getline(lines, line);) out += line + " nfs=" + nfs + "\n";
    return out;
}

// With weak inversion modelled, the middle device of a three-high stack, its gate below the threshold, ties the nodes
// on either side by its channel, so that it sits at vds = 0 and its iterates take either sign; on cards without
// overlaps its gate charge alone, near the edge of depletion, holds the pair: the sum stack of a mirror adder, alone
// and in multipliers.
TEST(Logic, StackNodesTiedByAChannelInWeakInversionSettleOnCardsWithoutOverlaps) {
    for (const char* nfs : {"2e11", "7e11"}) {
        const LogicStyle fast{.models = withSurfaceStates(mosfetCards(3, false), nfs), .rise = 100e-12};
        LogicStyle slow = fast;
        slow.rise = 1e-9;
        for (const LogicDeck& deck : {adderDeck(1, 0, 1, fast), adderDeck(1, 0, 1, slow), multiplierDeck(3, 1, 7, fast),
                                      multiplierDeck(4, 9, 15, slow)}) {
            SCOPED_TRACE(txt_format("nfs %s: %s", nfs, titleOf(deck).c_str()));
            const DeckResult result = run(deck);
            ASSERT_TRUE(ranCleanly(result));
            EXPECT_EQ(wrongBitsOf(deck, result), "");
        }
    }
}

// On cards without overlaps a stack node whose channels are all off holds neither charge nor conductance but gmin, so
// that the little current left on it moves it by volts, and the iteration from a prediction throws it from one side of
// its channels' threshold to the other at any step; only Gmin stepping at the point finds it. The run must not creep
// on at the steps from which that descent still finds the next point: it may cost a few times what the same circuit
// costs with overlaps, whose nodes all hold charge, but not an order of magnitude more.
TEST(Logic, StackNodesWithoutChargeCostAFewTimesWhatTheyCostWithOverlaps) {
    const auto iterationsOf = [](bool parasitics) {
        const LogicDeck deck = multiplierDeck(3, 5, 7, {.models = mosfetCards(2, parasitics), .rise = 100e-12});
        SCOPED_TRACE(parasitics ? "with overlaps" : "without");
        TestCircuit circuit(std::string_view(deck.text).substr(deck.text.find('\n') + 1));
        const DeckResult result = circuit.run();
        EXPECT_TRUE(ranCleanly(result));
        EXPECT_EQ(wrongBitsOf(deck, result), "");
        return circuit.circuit().stats.traniter;
    };
    const int bare = iterationsOf(false);
    const int overlapped = iterationsOf(true);
    EXPECT_LT(bare, 5 * overlapped);
}

// At default options the edges must stay within half a gate delay of the tight run's, on a chain of inverters and on a
// small multiplier. The multiplier's NOR gates whose outputs sit at 0 hold n-channel devices at vds = 0, whose
// iterates take either sign and so turn the gate charge's split between source and drain; the run must still finish.
TEST(Logic, EdgesAtDefaultOptionsLieWithinHalfAGateDelayOfATightRun) {
    constexpr int inverters = 10;
    for (const int level : levels) {
        SCOPED_TRACE(txt_format("level %d", level));
        const LogicStyle style{.models = mosfetCards(level), .stop = 7e-9};
        const DeckResult reference = run(inverterChainDeck(inverters, tightened(style)));
        ASSERT_TRUE(ranCleanly(reference));
        const RecordedPlot& truth = reference.plot();
        const double gateDelay =
            (std::abs(edgesOf(truth, "y", style.vdd).at(0)) - std::abs(edgesOf(truth, "in", style.vdd).at(0))) /
            inverters;

        const DeckResult chain = run(inverterChainDeck(inverters, style));
        ASSERT_TRUE(ranCleanly(chain));
        EXPECT_LT(largestEdgeShift(chain.plot(), truth, style.vdd), gateDelay / 2);

        const LogicDeck product = multiplierDeck(2, 3, 3, style);
        const DeckResult multiplier = run(product);
        const DeckResult tightMultiplier = run(multiplierDeck(2, 3, 3, tightened(style)));
        ASSERT_TRUE(ranCleanly(multiplier));
        ASSERT_TRUE(ranCleanly(tightMultiplier));
        EXPECT_EQ(wrongBitsOf(product, multiplier), "");
        EXPECT_LT(largestEdgeShift(multiplier.plot(), tightMultiplier.plot(), style.vdd), gateDelay / 2);
    }
}

// Circuits of about a thousand transistors, several words each, at default options.
class LargeLogic : public testing::TestWithParam<int> {};

TEST_P(LargeLogic, SettlesToEveryBit) {
    const LogicStyle style{.models = mosfetCards(GetParam())};
    constexpr std::uint64_t ones = (std::uint64_t{1} << 36) - 1;
    for (const LogicDeck& deck :
         {multiplierDeck(6, 63, 63, style), multiplierDeck(6, 45, 58, style), multiplierDeck(6, 42, 21, style),
          adderDeck(36, ones, 1, style), adderDeck(36, 0xaaaaaaaaa, 0x555555555, style),
          adderDeck(36, 4886718345, 68412754311, style)}) {
        SCOPED_TRACE(titleOf(deck));
        EXPECT_GE(deck.transistors, 1000);
        const DeckResult result = run(deck);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_EQ(wrongBitsOf(deck, result), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LargeLogic, testing::ValuesIn(levels),
                         [](const testing::TestParamInfo<int>& info) { return txt_format("level%d", info.param); });

// A ripple-carry adder of 240 bits, 6,720 transistors: from their starting guesses Newton does not reach its operating
// point, and without gmin stepping, source stepping must ramp its supply, which is a voltage source.
TEST(Logic, AWideAdderReachesItsOperatingPointByRampingItsSupply) {
    const LogicDeck deck =
        adderDeck(drawnWord(240, 1), drawnWord(240, 2), {.models = mosfetCards(1), .options = "gminsteps=1"});
    const DeckResult result = run(deck);
    ASSERT_TRUE(ranCleanly(result));
    EXPECT_THAT(result.messages, testing::HasSubstr("Source stepping completed"));
    EXPECT_EQ(wrongBitsOf(deck, result), "");
}

// Circuits of 1,000 transistors and more on the two short-channel models, with several words at the inputs.
TEST(Logic, LargeCircuitsSettleToTheirWordsOnTheShortChannelModels) {
    for (const int level : {4, 5}) {
        const LogicStyle style{.models = mosfetCards(level)};
        for (const LogicDeck& deck :
             {multiplierDeck(6, 45, 27, style), multiplierDeck(6, 63, 63, style), multiplierDeck(8, 201, 77, style),
              adderDeck(40, 0xabcdef1234, 0x5432fedcba, style)}) {
            SCOPED_TRACE(txt_format("level %d: %s, %d transistors", level, titleOf(deck), deck.transistors));
            const DeckResult result = run(deck);
            ASSERT_TRUE(ranCleanly(result));
            EXPECT_EQ(wrongBitsOf(deck, result), "");
        }
    }
}

// Once enabled, a ring of inverting stages turns on every model, and keeps turning to the end of the run.
TEST(Logic, ARingOscillatesOnEveryModel) {
    for (const int level : {1, 2, 3, 6, 4, 5}) {
        const LogicDeck deck = ringOscillatorDeck(11, {.models = mosfetCards(level)});
        SCOPED_TRACE(txt_format("level %d", level));
        const DeckResult result = run(deck);
        ASSERT_TRUE(ranCleanly(result));
        const RecordedPlot& plot = result.plot();
        const std::vector<double> edges = edgesOf(plot, "r0", deck.vdd);
        ASSERT_GE(edges.size(), 4u);
        EXPECT_GT(std::abs(edges.back()), 0.75 * plot.scale.back());
    }
}

// Without overlaps or junctions the nodes inside the gates hold only what their channels hold, which on KORM1 cards
// must still carry the circuits to their words. In the 5 by 5 multiplier the node between two p-channel devices of a
// stack, both off, settles a fraction of a millivolt from the supply, where the one whose source it is turns its bulk
// forward.
TEST(Logic, SmallCircuitsSettleOnShortChannelCardsWithoutOverlaps) {
    const LogicStyle style{.models = mosfetCards(4, false)};
    for (const LogicDeck& deck : {adderDeck(2, 1, 1, style), adderDeck(4, 15, 1, style), multiplierDeck(4, 9, 6, style),
                                  multiplierDeck(4, 12, 10, style), multiplierDeck(5, 29, 23, style)}) {
        SCOPED_TRACE(titleOf(deck));
        const DeckResult result = run(deck);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_EQ(wrongBitsOf(deck, result), "");
    }
}

// In the NOR4 gates of a 4-to-16 decoder on KORM1 cards without overlaps, the nodes between p-channel devices that are
// off are held by little more than gmin. Where the edges end, at 10 ps, a NAND stack node that the 40 % drain share
// has lifted to 100 V takes the steps below a femtosecond. There a source current formed as -(ig + ib + id) would keep
// the round-off of a gate's depletion charge, 4e-16 C, over the weak-inversion charge of 8e-24 C that lies on it:
// 4e-14 A at 6e-19 s, which moves the source by 2e-10 V and with it the drain's share of that exponential charge, and
// the drain, held by 2e-12 S, would wander by 0.02 V from iterate to iterate.
TEST(Logic, DecodersSettleOnShortChannelCardsWithoutOverlaps) {
    const LogicDeck deck = decoderDeck(4, 7, {.models = mosfetCards(4, false), .rise = 10e-12});
    const DeckResult result = run(deck);
    ASSERT_TRUE(ranCleanly(result));
    EXPECT_EQ(wrongBitsOf(deck, result), "");
}

// In a NOR gate on KORM1 cards without overlaps, the node between the two p-channel devices holds no charge of its
// own once both are below threshold, and what the charges of a switching gate hand it must flow at once through
// channels that barely conduct: it jumps by volts at any step, and a time point that cannot follow a shorter step is
// found by Gmin stepping at the point.
TEST(Logic, NorMultipliersSettleOnShortChannelCardsWithoutOverlaps) {
    const LogicStyle style{.models = mosfetCards(4, false), .adder = AdderCell::Nor};
    for (const LogicDeck& deck :
         {multiplierDeck(4, 13, 7, style), multiplierDeck(6, 41, 15, style), multiplierDeck(6, 18, 31, style)}) {
        SCOPED_TRACE(titleOf(deck));
        const DeckResult result = run(deck);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_EQ(wrongBitsOf(deck, result), "");
    }
}

// A stack node that only its channels hold can lose its solution at an instant: a saturated channel whose gate
// moves hands its drain a share of its charge that the drain does not hold, and once the node's channels stop carrying
// it, the node must jump by volts to where they do. Every step that reaches past that instant fails, and every cut
// ends the step short of it, each time nearer. The 4-to-16 decoders on KORM1 cards without overlaps meet such
// instants in their NAND stacks, with edges of 10 ps, 100 ps and 1 ns.
TEST(Logic, DecodersCrossTheInstantsWhereAStackNodeMustJumpOnShortChannelCardsWithoutOverlaps) {
    for (const auto& [word, rise] : {std::pair{4, 10e-12}, {13, 10e-12}, {7, 100e-12}, {9, 1e-9}}) {
        const LogicDeck deck = decoderDeck(4, word, {.models = mosfetCards(4, false), .rise = rise});
        SCOPED_TRACE(txt_format("%s, edges of %g s", titleOf(deck).c_str(), rise));
        const DeckResult result = run(deck);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_EQ(wrongBitsOf(deck, result), "");
    }
}

// On KORM2 cards without them a channel must hold charge wherever it conducts, and the channel of a gate that rises
// must not draw its charge of weak inversion from a drain that nothing else holds: NAND and transmission-gate adders
// with edges of a nanosecond and of 100 ps, multipliers and a decoder.
TEST(Logic, SmallCircuitsSettleOnSecondShortChannelCardsWithoutOverlaps) {
    std::vector<LogicDeck> decks;
    for (const AdderCell adder : {AdderCell::Nand, AdderCell::Transmission}) {
        for (const double rise : {1e-9, 1e-10}) {
            const LogicStyle style{.models = mosfetCards(5, false), .rise = rise, .adder = adder};
            decks.push_back(adderDeck(8, 0xb5, 0x6e, style));
            decks.push_back(adderDeck(8, 0x3c, 0xa7, style));
        }
        const LogicStyle style{.models = mosfetCards(5, false), .adder = adder};
        decks.push_back(multiplierDeck(4, 9, 6, style));
        decks.push_back(multiplierDeck(4, 12, 10, style));
    }
    decks.push_back(decoderDeck(2, 2, {.models = mosfetCards(5, false)}));
    for (const LogicDeck& deck : decks) {
        SCOPED_TRACE(titleOf(deck));
        const DeckResult result = run(deck);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_EQ(wrongBitsOf(deck, result), "");
    }
}

// In a NOR gate whose upper p-channel device is in saturation and whose lower one is off, the node between them holds
// no charge of its own, so the lower device's gate and bulk charges must not follow it: NOR adders and multipliers on
// KORM2 cards without overlaps, whose stack nodes sit there once their inputs have settled.
TEST(Logic, NorCircuitsSettleOnSecondShortChannelCardsWithoutOverlaps) {
    const LogicStyle style{.models = mosfetCards(5, false), .adder = AdderCell::Nor};
    for (const LogicDeck& deck : {adderDeck(8, 0xb5, 0x6e, style), multiplierDeck(4, 15, 15, style),
                                  multiplierDeck(4, 9, 6, style), multiplierDeck(4, 12, 10, style)}) {
        SCOPED_TRACE(titleOf(deck));
        const DeckResult result = run(deck);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_EQ(wrongBitsOf(deck, result), "");
    }
}

// The drain of a KORM2 channel in saturation takes 40 % of the channel's charge and holds no capacitance of its own, so
// a gate that rises draws that share from a stack node that nothing else holds, here the nodes under the lower devices
// of the decoder's NAND stacks and of the mirror adder's sum stack while their gates ramp from below the threshold,
// and the node rises past twice the supply until the channel's current carries it away. There the channel goes on
// along its tangents at the bound, and Newton settles only if the slopes that it stamps include how the slope along
// the bound changes with the other voltages.
TEST(Logic, StackNodesPumpedPastTheBoundsSettleOnSecondShortChannelCardsWithoutOverlaps) {
    const std::string cards = mosfetCards(5, false);
    const LogicStyle fast{.models = cards, .rise = 10e-12};
    const LogicStyle slower{.models = cards, .rise = 100e-12};
    const LogicStyle slow{.models = cards};
    for (const LogicDeck& deck : {decoderDeck(3, 5, fast), decoderDeck(3, 5, slower), decoderDeck(4, 9, fast),
                                  decoderDeck(4, 9, slow), adderDeck(8, 255, 1, slow)}) {
        SCOPED_TRACE(titleOf(deck));
        const DeckResult result = run(deck);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_EQ(wrongBitsOf(deck, result), "");
    }
}

// The deck with an operating point in place of its transient.
LogicDeck atOperatingPoint(LogicDeck deck) {
    const std::size_t tran = deck.text.find(".tran");
    deck.text.replace(tran, deck.text.find('\n', tran) - tran, ".op");
    return deck;
}

// With the ring held open its operating point is a chain of settled inverters, which plain Newton does not reach from
// every node at 0 V. Gmin stepping must reach it, whatever pivots the failed direct attempt left behind.
TEST(Logic, GminSteppingFindsTheOperatingPointOfAnOpenRing) {
    for (const int inverters : {21, 101}) {
        const LogicDeck deck = atOperatingPoint(ringOscillatorDeck(inverters, {.models = mosfetCards(1)}));
        SCOPED_TRACE(titleOf(deck));
        const DeckResult result = run(deck);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_THAT(result.messages, testing::HasSubstr("Gmin stepping completed"));
        // The disabled NAND gives a 1, and each inverter the opposite of the stage before.
        for (int stage = 0; stage < inverters; ++stage) {
            const double expected = stage % 2 == 0 ? deck.vdd : 0;
            EXPECT_NEAR(result.value(txt_format("v(r%d)", stage)), expected, 1e-3) << "stage " << stage;
        }
    }
}

// A chain deeper than the iteration limit: at the step of Gmin stepping where its inverters regain their gain, the
// logic of the whole chain turns, and Newton carries a turn through about one stage an iteration. A decade there
// fails on every level, so the stepping must find smaller steps to reach the operating point.
TEST(Logic, GminSteppingFindsTheOperatingPointOfLogicDeeperThanTheIterationLimit) {
    constexpr int inverters = 300;
    for (const int level : {1, 2, 3, 4, 5, 6}) {
        const LogicDeck deck = atOperatingPoint(inverterChainDeck(inverters, {.models = mosfetCards(level)}));
        SCOPED_TRACE(txt_format("level %d", level));
        const DeckResult result = run(deck);
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_THAT(result.messages, testing::HasSubstr("Gmin stepping completed"));
        // The input is at 0, and each stage gives the opposite of the one before.
        for (int stage = 1; stage <= inverters; ++stage) {
            const std::string node = stage == inverters ? "y" : txt_format("c%d", stage);
            EXPECT_NEAR(result.value("v(" + node + ")"), stage % 2 == 1 ? deck.vdd : 0, 1e-3) << node;
        }
    }
}

// Gmin stepping on a multiplier of NAND adders on the second short-channel cards swings the inner nodes of the adders
// hundreds of volts past the bounds of the evaluation while large extra conductances are still on the diagonal; a
// channel whose slopes turn over there leaves the matrix singular and the stepping fails.
TEST(Logic, GminSteppingFindsTheOperatingPointOfASecondShortChannelMultiplier) {
    const LogicDeck deck =
        atOperatingPoint(multiplierDeck(10, 0, 0, {.models = mosfetCards(5), .adder = AdderCell::Nand}));
    const DeckResult result = run(deck);
    ASSERT_TRUE(ranCleanly(result));
    EXPECT_THAT(result.messages, testing::HasSubstr("Gmin stepping completed"));
    EXPECT_EQ(wrongBitsOf(deck, result), "");
}

TEST(Logic, ACheckNamesEachBitOffItsRail) {
    const LogicDeck deck = adderDeck(2, 3, 2, {.models = mosfetCards(1)});  // 5 = 101
    ASSERT_EQ(deck.outputs, (std::vector<std::string>{"s0", "s1", "s2"}));
    const auto voltages = [](double s0, double s1, double s2) {
        return [=](const std::string& node) { return node == "s0" ? s0 : node == "s1" ? s1 : s2; };
    };
    EXPECT_EQ(wrongBits(deck, voltages(4.6, 0.4, 5.0)), "");
    EXPECT_EQ(wrongBits(deck, voltages(4.4, 2.5, 5.0)), "s0 = 4.4 V (1 expected); s1 = 2.5 V (0 expected)");
}

}  // namespace
}  // namespace zarel::test
