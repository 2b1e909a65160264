// The pole-zero analysis, against circuits whose poles and zeros have closed forms.
#include <numbers>
#include <random>

#include "engine_checks.h"

namespace zarel::test {
namespace {

using namespace std::complex_literals;

struct Roots {
    std::vector<Complex> poles, zeros;
};

Roots rootsOf(const DeckResult& result) {
    Roots roots;
    const RecordedPlot& plot = result.plot("Pole-Zero Analysis");
    for (std::size_t i = 0; i < plot.names.size(); ++i) {
        auto& list = plot.names[i].starts_with("pole") ? roots.poles : roots.zeros;
        list.push_back(plot.columns[i].at(0));
    }
    return roots;
}

// Every expected root is found, as often as expected and no more, each within the relative tolerance of the largest
// root's magnitude, which rounding allows a root at 0 too.
testing::AssertionResult sameRoots(const DeckResult& result, std::vector<Complex> found,
                                   const std::vector<Complex>& expected, double tolerance = 1e-6) {
    const auto failure = [&](std::string_view why) {
        return testing::AssertionFailure() << why << "\nfound " << testing::PrintToString(found) << "\nexpected "
                                           << testing::PrintToString(expected) << "\n"
                                           << result.deck << result.report << result.messages;
    };
    if (found.size() != expected.size()) return failure("not as many roots as expected");
    for (const Complex root : expected) {
        const auto nearest = std::ranges::min_element(found, {}, [&](Complex s) { return std::abs(s - root); });
        if (std::abs(*nearest - root) > tolerance * std::abs(root) + 1e-9) return failure("a root is missing");
        found.erase(nearest);
    }
    return testing::AssertionSuccess();
}

// A search says that it gives up only once 200 trials have found no root, which each count at least.
testing::AssertionResult givesUpOnlyAtTheTrialLimit(const DeckResult& result) {
    constexpr std::string_view message = "giving up after ";
    for (std::size_t at = result.messages.find(message); at != std::string::npos;
         at = result.messages.find(message, at + 1)) {
        const int trials = std::stoi(result.messages.substr(at + message.size()));
        if (trials < 200)
            return testing::AssertionFailure() << "gave up after " << trials << " trials\n" << result.deck;
    }
    return testing::AssertionSuccess();
}

DeckResult runPz(std::string_view circuit, std::string_view card) {
    return runDeck(txt_format(".options reltol=1e-6\n%s\n%s", circuit, card));
}

TEST(PoleZero, FindsTheRootsOfSmallFilters) {
    const struct {
        std::string circuit;
        std::string output;
        std::vector<Complex> poles, zeros;
    } cases[] = {
        {"r1 1 2 1k\nc1 2 0 1u\nr2 2 3 1k\nc2 3 0 1u\nr3 3 4 1k\nc3 4 0 1u",
         "4",
         {-198.06226, -1554.9581, -3246.9796},
         {}},
        {"r1 1 2 10\nl1 2 3 1m\nc1 3 0 1u", "3", {-5000.0 + 31224.990i, -5000.0 - 31224.990i}, {}},
        {"r1 1 2 2k\nl1 2 3 1\nc1 3 0 1u", "3", {-1000, -1000}, {}},
        // Just below critical damping the pair lies a hair off the real axis.
        {"r1 1 2 1999.9999\nl1 2 3 1\nc1 3 0 1u", "3", {-999.99995 + 0.31622776i, -999.99995 - 0.31622776i}, {}},
        {"r1 1 2 1999.999999\nl1 2 3 1\nc1 3 0 1u",
         "3",
         {-999.9999995 + 0.031622779i, -999.9999995 - 0.031622779i},
         {}},
        {"r1 1 2 100\nl1 2 3 1e6\nc1 3 0 10", "3", {-5e-5 + 3.1224990e-4i, -5e-5 - 3.1224990e-4i}, {}},
        // A twin T: 1k, 1k and 2u on one path, 1u, 1u and 500 on the other.
        {"r1 1 2 1k\nr2 2 4 1k\nc3 2 0 2u\nc1 1 3 1u\nc2 3 4 1u\nr3 3 0 500",
         "4",
         {-267.94919, -1000, -3732.0508},
         {-1000, 1000i, -1000i}},
        // The parallel resonance blocks, and the shunt inductor shorts at DC.
        {"r1 1 2 1k\nc1 2 3 1u\nl1 2 3 1m\nr2 3 0 1k\nl2 3 0 10m", "3", {}, {0, 31622.777i, -31622.777i}},
        // Coupled coils: (10 + s L1)(100 + s L2) = s^2 M^2, and the coupling passes no DC.
        {"r1 1 2 10\nl1 2 0 1m\nl2 3 0 4m\nk1 l1 l2 0.5\nr2 3 0 100", "3", {-8803.6701882, -37862.9964785}, {0}},
    };
    for (const auto& [circuit, output, poles, zeros] : cases) {
        const DeckResult result = runPz("v1 1 0 dc 0 ac 1\n" + circuit,
                                        txt_format(".pz 1 0 %s 0 vol %s", output, poles.empty() ? "zer" : "pz"));
        ASSERT_TRUE(ranCleanly(result));
        const Roots roots = rootsOf(result);
        if (!poles.empty()) {
            EXPECT_TRUE(sameRoots(result, roots.poles, poles));
        }
        EXPECT_TRUE(sameRoots(result, roots.zeros, zeros));
    }
}

// Between two 50 ohm resistors, the ladder of order n has its poles evenly on the left half of a circle.
TEST(PoleZero, FindsThePolesOfButterworthLadders) {
    const auto ladder = [](int n, double r, double omega) {
        std::string deck = txt_format("v1 1 0 dc 0 ac 1\nrs 1 2 %.17g\n", r);
        int node = 2;
        for (int k = 1; k <= n; ++k) {
            const double g = 2 * std::sin((2 * k - 1) * std::numbers::pi / (2 * n));
            if (k % 2 == 1) {
                deck += txt_format("c%d %d 0 %.17g\n", k, node, g / (r * omega));
            } else {
                deck += txt_format("l%d %d %d %.17g\n", k, node, node + 1, r * g / omega);
                ++node;
            }
        }
        return deck + txt_format("rl %d 0 %.17g\n.pz 1 0 %d 0 vol pol", node, r, node);
    };
    const auto poles = [](int n, double omega) {
        std::vector<Complex> expected;
        for (int k = 1; k <= n; ++k)
            expected.push_back(std::polar(omega, std::numbers::pi * (2 * k + n - 1) / (2 * n)));
        return expected;
    };
    std::vector<std::pair<int, double>> filters{{3, 1}, {5, 1}};
    for (int n = 2; n <= 9; ++n) filters.push_back({n, 1e6});
    for (const auto& [n, omega] : filters) {
        const DeckResult result = runPz(ladder(n, omega == 1 ? 1 : 50, omega), "");
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(sameRoots(result, rootsOf(result).poles, poles(n, omega))) << n << " at " << omega;
    }
}

TEST(PoleZero, LinearisesAtTheOperatingPoint) {
    // A junction of 25.864 ohm, with the transit time's charge and its depletion capacitance.
    const std::string diode = "i1 0 1 dc 1m ac 1\nd1 1 0 dm\n.model dm d tt=10n cjo=10p\n";
    const DeckResult pz = runPz(diode, ".pz 1 0 1 0 cur pol");
    ASSERT_TRUE(ranCleanly(pz));
    EXPECT_TRUE(sameRoots(pz, rootsOf(pz).poles, {-9.59462e7}, 1e-4));
    const DeckResult ac = runPz(diode, ".ac lin 2 1 15.270meg");
    ASSERT_TRUE(ranCleanly(ac));
    const std::vector<Complex> impedance = ac.complex("v(1)");
    EXPECT_TRUE(isNear(ac, impedance.front(), 25.864, {1e-4}));
    EXPECT_TRUE(isNear(ac, std::abs(impedance.back()), 25.864 / std::sqrt(2), {1e-3}));

    // The shot noise 2 q I across that impedance.
    for (const auto& [frequency, density] : {std::pair{"1k", 2.1436e-19}, {"15.270meg", 2.1436e-19 / 2}}) {
        const DeckResult noise = runPz(diode, txt_format(".noise v(1) i1 lin 1 %s %s", frequency, frequency));
        ASSERT_TRUE(ranCleanly(noise));
        EXPECT_TRUE(isNear(noise, noise.value("onoise_spectrum"), density, {1e-3}));
    }

    // The source's slope at v(2) = 1 is 2 mS, so the node sees 3 mS against 1u.
    const std::string square = "v1 1 0 dc 2 ac 1\nr1 1 2 1k\nc1 2 0 1u\nb1 2 0 i=0.001*v(2)*v(2)\n";
    const DeckResult pole = runPz(square, ".pz 1 0 2 0 vol pol\n.tf v(2) v1");
    ASSERT_TRUE(ranCleanly(pole));
    EXPECT_TRUE(sameRoots(pole, rootsOf(pole).poles, {-3000}, 1e-4));
    EXPECT_TRUE(isNear(pole, pole.value("Transfer_function"), 1.0 / 3));
}

TEST(PoleZero, RefusesWhatHasNoTransferFunction) {
    const std::string divider = "v1 1 0 dc 0 ac 1\nr1 1 2 1k\nr2 2 0 1k\nc1 2 0 1u\n";
    const struct {
        std::string deck;
        ErrorCode code;
        std::string_view text;
    } cases[] = {
        {divider + "t1 1 0 2 0 z0=50 td=1n\n.pz 1 0 2 0 vol pz", LinesInPoleZero, "Transmission lines not supported"},
        {divider + "o1 1 0 2 0 lossy\n.model lossy ltra r=1 l=1n c=1p len=1\n.pz 1 0 2 0 vol pz", LinesInPoleZero,
         "Transmission lines not supported"},
        {divider + ".pz 1 1 2 0 vol pz", Shorted, "Input is shorted"},
        {divider + ".pz 1 0 2 2 vol pz", Shorted, "Output is shorted"},
        {divider + ".pz 1 0 1 0 vol pz", UnityTransfer, "Transfer function is unity"},
        {divider + ".pz 1 0 0 1 vol pz", UnityTransfer, "Transfer function is -1"},
        {divider + "u1 2 3 0 rc l=1m\n.model rc urc rperl=1k cperl=1n\n.pz 1 0 2 0 vol pz", Ok, ""},
        // Without its AC value the input source is a short.
        {"v1 1 0 dc 0\nr1 1 2 1k\nc1 2 0 1u\n.pz 1 0 2 0 vol zer", Shorted,
         "The input signal is shorted on the way to the output"},
    };
    for (const auto& [deck, code, text] : cases) {
        const DeckResult result = runPz(deck, "");
        EXPECT_EQ(result.code, code) << deck;
        EXPECT_THAT(result.report, testing::HasSubstr(text)) << deck;
    }
}

// Polynomials in s, the lowest power first.
using Polynomial = std::vector<long double>;

Polynomial operator*(const Polynomial& a, const Polynomial& b) {
    Polynomial product(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) product[i + j] += a[i] * b[j];
    }
    return product;
}

Polynomial operator+(Polynomial a, const Polynomial& b) {
    a.resize(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < b.size(); ++i) a[i] += b[i];
    return a;
}

// The roots by the simultaneous iteration of Aberth and Ehrlich, on s scaled to put them near the unit circle.
std::vector<Complex> polynomialRoots(Polynomial p) {
    using Wide = std::complex<long double>;
    const std::size_t n = p.size() - 1;
    const long double scale = std::pow(std::abs(p.front() / p.back()), 1.0L / n);
    for (std::size_t i = 0; i <= n; ++i) p[i] *= std::pow(scale, static_cast<long double>(i)) / p.back();
    const auto valueAndSlope = [&](Wide z) {
        Wide value = 0, slope = 0;
        for (std::size_t i = n + 1; i-- > 0;) {
            slope = slope * z + value;
            value = value * z + p[i];
        }
        return std::pair(value, slope);
    };
    std::vector<Wide> z(n);
    for (std::size_t i = 0; i < n; ++i) z[i] = std::polar(1.1L, 0.4L + 2 * std::numbers::pi_v<long double> * i / n);
    for (int iteration = 0; iteration < 500; ++iteration) {
        for (std::size_t i = 0; i < n; ++i) {
            const auto [value, slope] = valueAndSlope(z[i]);
            if (value == 0.0L) continue;
            const Wide ratio = value / slope;
            Wide repulsion = 0;
            for (std::size_t j = 0; j < n; ++j) {
                if (j != i) repulsion += 1.0L / (z[i] - z[j]);
            }
            z[i] -= ratio / (1.0L - ratio * repulsion);
        }
    }
    std::vector<Complex> roots;
    for (const Wide root : z)
        roots.emplace_back(static_cast<double>(root.real() * scale), static_cast<double>(root.imag() * scale));
    return roots;
}

// Random ladders of resistors, inductors and capacitors behind an ideal source. With the chain matrix of the sections
// from a node to the open end, v(node) / v(in) is A(node) / A(in), so the roots of those two are the zeros and poles.
TEST(PoleZero, ReportsOnlyRootsThatExist) {
    std::mt19937 random(12);
    const auto logUniform = [&](double low, double high) {
        return low * std::pow(high / low, std::uniform_real_distribution<double>(0, 1)(random));
    };
    int complete = 0, searches = 0;
    for (int ladder = 0; ladder < 60; ++ladder) {
        const int sections = std::uniform_int_distribution<int>(2, 6)(random);
        const bool withInductors = ladder % 2 == 1;
        std::string deck = "v1 1 0 dc 0 ac 1\n";
        std::vector<std::pair<Polynomial, Polynomial>> chain;  // series impedance, shunt admittance
        for (int k = 1; k <= sections; ++k) {
            const bool inductive = withInductors && std::uniform_int_distribution<int>(0, 1)(random) == 1;
            const double series = inductive ? logUniform(1e-5, 1e-2) : logUniform(100, 1e4);
            const double shunt = logUniform(1e-9, 1e-6);
            deck += txt_format("%c%d %d %d %.17g\nc%d %d 0 %.17g\n", inductive ? 'l' : 'r', k, k, k + 1, series, k,
                               k + 1, shunt);
            chain.push_back({inductive ? Polynomial{0, series} : Polynomial{series}, Polynomial{0, shunt}});
        }
        const double load = logUniform(100, 1e4);
        deck += txt_format("rl %d 0 %.17g\n", sections + 1, load);
        chain.back().second[0] += 1 / load;

        // A of the sections from each node to the end, by the chain matrices multiplied from the end.
        std::vector<Polynomial> a(sections + 2, Polynomial{1});
        Polynomial c{0};
        for (int k = sections; k >= 1; --k) {
            const auto& [z, y] = chain[k - 1];
            const Polynomial below = a[k + 1], belowC = c;
            const Polynomial ya = y * below;
            a[k] = below + z * (ya + belowC);
            c = ya + belowC;
        }
        const int output = std::uniform_int_distribution<int>(2, sections)(random);
        const std::pair<std::string, Polynomial> searched[] = {{"pol", a[1]}, {"zer", a[output]}};
        for (const auto& [kind, polynomial] : searched) {
            const DeckResult result = runPz(deck, txt_format(".pz 1 0 %d 0 vol %s", output, kind));
            ASSERT_TRUE(result.code == Ok) << result.deck << result.report;
            const Roots roots = rootsOf(result);
            std::vector<Complex> found = kind == "pol" ? roots.poles : roots.zeros;
            std::vector<Complex> exact = polynomial.size() > 1 ? polynomialRoots(polynomial) : std::vector<Complex>{};

            // Each root found is a root, and one that is missing is owned up to.
            for (const Complex root : found) {
                const auto nearest = std::ranges::min_element(exact, {}, [&](Complex s) { return std::abs(s - root); });
                ASSERT_NE(nearest, exact.end()) << result.deck;
                EXPECT_LT(std::abs(*nearest - root), 1e-6 * std::abs(*nearest)) << result.deck << kind;
                exact.erase(nearest);
            }
            ++searches;
            EXPECT_TRUE(givesUpOnlyAtTheTrialLimit(result));
            if (exact.empty()) {
                ++complete;
            } else {
                EXPECT_THAT(result.messages, testing::HasSubstr("giving up")) << result.deck << kind;
            }
        }
    }
    EXPECT_GE(complete, searches - 2);
}

TEST(PoleZero, PausesAndKeepsItsOperatingPoint) {
    const std::string deck = "v1 1 0 dc 1 ac 1\nr1 1 2 1k\nc1 2 0 1u\nd1 2 0 dm\n.model dm d\n.options keepopinfo";
    const DeckResult whole = runPz(deck, ".pz 1 0 2 0 vol pz");
    ASSERT_TRUE(ranCleanly(whole));
    ASSERT_EQ(whole.plots.size(), 2u);
    EXPECT_EQ(whole.plots[0].name, "Distortion Operating Point");
    EXPECT_GT(whole.plots[0].real("v(2)").at(0), 0.5);

    TestCircuit circuit(".options reltol=1e-6\n" + deck);  // as runPz has it
    circuit.pauseWhen([](int test) { return test == 3; });
    const DeckResult paused = circuit.run(".pz 1 0 2 0 vol pz");
    EXPECT_EQ(paused.code, Pause);
    EXPECT_THAT(paused.messages, testing::HasSubstr("Pole-Zero analysis interrupted; 3 trials, 0 roots"));
    EXPECT_EQ(paused.plots.size(), 1u);
    const DeckResult resumed = circuit.resume();
    ASSERT_EQ(resumed.code, Ok) << resumed.report;
    EXPECT_EQ(resumed.plot().columns, whole.plot().columns);
}

TEST(PoleZero, AnswersItsParameters) {
    TestCircuit circuit("v1 1 0 dc 1 ac 1\nr1 1 2 1k\nc1 2 0 1u\n.pz 2 0 1 0 cur pol\n.pz 1 0 2 0 vol pz");
    const SimTask& task = deckTask(circuit);
    const auto ask = [&](const AnalysisJob& job, int id) { return CKTgetJobParam(circuit.circuit(), job, id).value(); };
    const AnalysisJob& poles = *task.jobs[0];
    const AnalysisJob& both = *task.jobs[1];
    EXPECT_EQ(std::get<CircuitNode*>(ask(poles, 1))->name.text(), "2");
    EXPECT_EQ(std::get<CircuitNode*>(ask(poles, 3))->name.text(), "1");
    const std::pair<int, std::array<int, 2>> flags[] = {
        {5, {0, 1}}, {6, {1, 0}}, {7, {1, 0}}, {8, {0, 0}}, {9, {0, 1}}};
    for (const auto& [id, answers] : flags) {
        EXPECT_EQ(std::get<int>(ask(poles, id)), answers[0]) << id;
        EXPECT_EQ(std::get<int>(ask(both, id)), answers[1]) << id;
    }
}

// A common-emitter stage has a loop of capacitors (base-collector, load, emitter bypass, base-emitter), so its
// determinant has one degree less than it has capacitors, and far out the highest power is rounding noise. There are
// four poles and three zeros (at DC through the coupling capacitor, the bypass's and the feed-forward one); a search
// may give up, and says so, but never reports more.
TEST(PoleZero, FindsNoRootsInRoundingNoise) {
    std::mt19937 random(5);
    const auto logUniform = [&](double low, double high) {
        return low * std::pow(high / low, std::uniform_real_distribution<double>(0, 1)(random));
    };
    int complete = 0;
    constexpr int stages = 60;
    for (int stage = 0; stage < stages; ++stage) {
        const std::string deck = txt_format(R"(
            vcc 5 0 dc 12
            vin 1 0 dc 0 ac 1
            rs 1 2 %g
            cin 2 3 %g
            rb1 5 3 100k
            rb2 3 0 20k
            q1 4 3 6 qn
            rc 5 4 %g
            re 6 0 1k
            ce 6 0 %g
            cl 4 0 %g
            .model qn npn bf=100 cje=%g cjc=%g tf=%g rb=%g)",
                                            logUniform(50, 5e3), logUniform(1e-7, 1e-4), logUniform(1e3, 1e4),
                                            logUniform(1e-6, 1e-3), logUniform(1e-12, 1e-10), logUniform(1e-13, 1e-11),
                                            logUniform(1e-13, 1e-11), logUniform(1e-11, 1e-9), logUniform(1, 300));
        const DeckResult result = runPz(deck, ".pz 1 0 4 0 vol pz");
        ASSERT_EQ(result.code, Ok) << result.deck << result.report;
        const Roots roots = rootsOf(result);
        EXPECT_LE(roots.poles.size(), 4u) << result.deck;
        EXPECT_LE(roots.zeros.size(), 3u) << result.deck;
        EXPECT_TRUE(givesUpOnlyAtTheTrialLimit(result));
        if (roots.poles.size() == 4 && roots.zeros.size() == 3) {
            ++complete;
        } else {
            EXPECT_THAT(result.messages, testing::HasSubstr("giving up")) << result.deck;
        }
    }
    EXPECT_GE(complete, stages - 2);
}

}  // namespace
}  // namespace zarel::test
