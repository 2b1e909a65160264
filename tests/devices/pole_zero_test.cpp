// The pole-zero loads of the elementary devices: each circuit has one storage element or two, so its roots are known.
#include <algorithm>

#include "support/deck_runner.h"
#include "util/format.h"

namespace zarel::test {
namespace {

// The roots of one kind, as the analysis names them, from the most negative real part up.
std::vector<double> rootsOf(const DeckResult& result, std::string_view kind) {
    std::vector<double> roots;
    const RecordedPlot& plot = result.plot("Pole-Zero");
    for (std::size_t i = 0; i < plot.names.size(); ++i) {
        if (!plot.names[i].starts_with(kind)) continue;
        EXPECT_EQ(plot.columns[i].at(0).imag(), 0) << plot.names[i] << "\n" << result.deck;
        roots.push_back(plot.columns[i].at(0).real());
    }
    std::ranges::sort(roots);
    return roots;
}

void expectRoots(const DeckResult& result, std::string_view kind, const std::vector<double>& expected) {
    const std::vector<double> found = rootsOf(result, kind);
    ASSERT_EQ(found.size(), expected.size()) << kind << "\n" << result.deck << result.report;
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_TRUE(isNear(result, found[i], expected[i], {1e-6}));
}

TEST(PoleZero, SeesEveryElementAsItsSmallSignalAdmittance) {
    const struct {
        std::string_view cards;
        std::vector<double> poles;
    } cases[] = {
        // Equal inductors of 1 mH, each across 1 ohm, decay with L (1 + k) and L (1 - k).
        {"l1 a 0 1m ic=1\nr1 a 0 1\nl2 b 0 1m\nr2 b 0 1\nk1 l1 l2 0.5", {-2000, -1.0 / 1.5e-3}},
        // Controlled sources that make 1, 2, 0.5 and 3 mS, with 1 uF.
        {"g1 a 0 a 0 1m\nc1 a 0 1u", {-1000}},
        {"e1 b 0 a 0 -1\nr1 a b 1k\nc1 a 0 1u", {-2000}},
        {"vs a x dc 0\nrx x 0 1k\nf1 0 a vs 0.5\nc1 a 0 1u", {-500}},
        {"vs a x dc 0\nrx x 0 1k\nh1 b 0 vs -1k\nrb a b 1k\nc1 a 0 1u", {-3000}},
        // A source with an AC value is open, any other a short.
        {"v1 in 0 dc 0 ac 1\nr1 in a 1k\nr2 a b 1k\nv2 b 0 dc 0\nc1 a 0 1u", {-1000}},
        // Closed through ron or open through roff.
        {"s1 a 0 c 0 m\nvc c 0 dc 1\n.model m sw vt=0.5 ron=1k roff=2k\nc1 a 0 1u", {-1000}},
        {"s1 a 0 c 0 m\nvc c 0 dc 0\n.model m sw vt=0.5 ron=1k roff=2k\nc1 a 0 1u", {-500}},
    };
    for (const auto& [cards, poles] : cases) {
        const DeckResult result = runDeck(txt_format("%s\n.options reltol=1e-6\n.pz a 0 a 0 cur pol", cards));
        ASSERT_TRUE(ranCleanly(result));
        expectRoots(result, "pole", poles);
    }
}

// Seen from the anode, the series resistance adds a zero to the pole of the junction.
TEST(PoleZero, OfADiodeFollowsItsOperatingPoint) {
    TestCircuit circuit("i1 0 a dc 1m\nd1 a 0 m\n.model m d rs=50 cjo=10p tt=10n\n.options reltol=1e-6");
    ASSERT_TRUE(ranCleanly(circuit.run(".op")));
    const double gd = circuit.ask("d1", "gd");
    const double cap = circuit.ask("d1", "cd");
    const DeckResult result = circuit.run(".pz a 0 a 0 cur pz");
    ASSERT_TRUE(ranCleanly(result));
    expectRoots(result, "pole", {-gd / cap});
    expectRoots(result, "zero", {-(gd + 1 / 50.0) / cap});
}

}  // namespace
}  // namespace zarel::test
