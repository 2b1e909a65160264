// The distortion analysis, with the diode as its nonlinear device.
#include "engine/analyses/disto_products.h"
#include "engine_checks.h"

namespace zarel::test {
namespace {

// Checks the distortion analysis from the inside out. The product formulas are first compared,
// without a circuit, with a Fourier sum over a known polynomial; then whole decks with a diode are
// run against closed forms and against derivatives of the AC admittance; finally the sweeps, the
// plots and a refused request are covered. Each product lands in a plot of its own, and these
// titles are the keys by which the tests pick it from the result.
constexpr std::string_view second = "DISTORTION - 2nd harmonic";
constexpr std::string_view third = "DISTORTION - 3rd harmonic";
constexpr std::string_view sum = "DISTORTION - IM: f1+f2";
constexpr std::string_view difference = "DISTORTION - IM: f1-f2";
constexpr std::string_view mix = "DISTORTION - IM: 2f1-f2";

// The products of a term against a Fourier analysis of its cubic polynomial. The signal holds the two tones at the
// size h and their second-order responses at h^2, so each product is the lowest power of h in its line.
TEST(Distortion, ProductsAreTheLinesOfThePolynomial) {
    constexpr int f1 = 19, f2 = 14, samples = 256;  // no other product of the third order shares a line
    // Index 0 of the values is ground and therefore 0; 1 to 3 are the nodes that the branches of
    // the term refer to.
    const DistoResponse v{f1, {0, {0.3, -0.7}, {1.1, 0.4}, {-0.5, 0.9}}};
    const DistoResponse u{f2, {0, {-0.8, 0.2}, {0.6, 0.5}, {0.1, -1.2}}};
    // A response at f1+f2 is not needed: 2f1-f2 arises from 2f1 with -f2 and from f1 with the
    // difference, and 3f1 from 2f1 with f1.
    const DistoResponses responses{.f1 = v,
                                   .f2 = u,
                                   .minusF2 = u.conjugate(),
                                   .h2 = {2 * f1, {0, {0.4, 0.1}, {-0.9, 0.3}, {0.7, 0.6}}},
                                   .diff = {f1 - f2, {0, {-0.2, 0.8}, {0.5, -0.4}, {1.3, 0.2}}}};

    // Generic, so that the same expression yields both the Taylor coefficients of the term and
    // plain sample values. The sixteen coefficients all differ in size, so one mistaken for
    // another changes a result. There is no linear part, which would carry the second-order
    // responses straight into the lines.
    const auto polynomial = [](const auto& p, const auto& q, const auto& r) {
        return p * p * (2 + 7 * p + 10 * q - 11 * r) + q * q * (-3 + 12 * p + 8 * q + 13 * r) +
               r * r * (1.5 + 14 * p - 15 * q + 9 * r) + 4 * p * q - 5 * q * r + 6 * p * r + 16 * p * q * r;
    };
    constexpr double delay = 0.03;
    DistoTerm term{.function = polynomial(variableP<Taylor3>(0), variableQ<Taylor3>(0), variableR<Taylor3>(0)),
                   .controls = {Branch{1, 2}, Branch{2, 0}, Branch{3, 1}}};
    term.controls[1].delay = delay;
    // The three controls cover the three kinds: a plain branch voltage, a delayed one and a time
    // derivative. The sums for p, q and r below must mirror these settings.
    term.controls[2].rate = true;

    const auto line = [&](int frequency, double h) {
        // The difference carries a factor 2 because a cross product occurs twice in a square: that
        // of 2h cos a + 2h cos b holds 2h^2 cos 2a but 4h^2 cos(a-b).
        const std::pair<const DistoResponse*, double> parts[]{
            {&v, h}, {&u, h}, {&responses.h2, h * h}, {&responses.diff, 2 * h * h}};
        Complex total = 0;
        // The sum is exact apart from rounding: the cube reaches at most 3 * 38 = 114, and
        // together with the highest line, 57, that stays below the 256 samples, so nothing folds
        // back onto a line.
        for (int sample = 0; sample < samples; ++sample) {
            const double t = twoPi * sample / samples;
            double p = 0, q = 0, r = 0;
            for (const auto& [part, size] : parts) {
                const auto& [omega, at] = *part;
                const auto wave = [&](Complex a, double time) {
                    return 2 * size * term.polarity * (a * std::polar(1.0, omega * time)).real();
                };
                p += wave(at[1] - at[2], t);
                q += wave(at[2], t - delay);
                r += wave(Complex(0, omega) * (at[3] - at[1]), t);
            }
            // Polarity multiplies the controls as well as the result, so with -1 the second-order
            // lines change sign and the third-order lines do not.
            total += term.polarity * polynomial(p, q, r) * std::polar(2.0 / samples, -frequency * t);
        }
        return total;
    };

    // The polynomial is of degree 6 in h, and each line holds either its even or its odd powers.
    const auto lowestPower = [&](int frequency, int order) {
        const auto scaled = [&](double h) { return line(frequency, h) / std::pow(h, order); };
        // After the division the line is a + b h^2 + c h^4. The weights sum to 45 and cancel both
        // other terms: for h^2, 64/64 - 20/16 + 1/4 = 0, and for h^4, 64/4096 - 20/256 + 1/16 = 0.
        // What remains is a.
        return (64.0 * scaled(0.125) - 20.0 * scaled(0.25) + scaled(0.5)) / 45.0;
    };

    for (const int polarity : {1, -1}) {
        for (const DistoProduct* product :
             {&secondHarmonic, &thirdHarmonic, &sumOfTones, &differenceOfTones, &mixOfTones}) {
            const auto [timesF1, timesF2] = product->frequency;
            const int frequency = timesF1 * f1 + timesF2 * f2;
            term.polarity = polarity;
            // The order is the number of tones that take part, whatever their sign: 2f1-f2 is of
            // order 2 + 1 = 3.
            const Complex expected = lowestPower(frequency, timesF1 + std::abs(timesF2));
            for (const DistoQuantity quantity : {DistoQuantity::Current, DistoQuantity::Charge}) {
                term.quantity = quantity;
                // A charge contributes its time derivative, which multiplies the line by j times
                // its frequency.
                const Complex rate = quantity == DistoQuantity::Charge ? Complex(0, frequency) : 1;
                const Complex formed = product->scale * product->current(term, responses);
                EXPECT_LT(std::abs(formed / (rate * expected) - 1.0), 1e-12) << product->plotName << ' ' << polarity;
            }
        }
    }
}

// With x = 0.1 cos(wt), the series x - x^2/2 + x^3/3 gives a 2nd harmonic of -vt 0.01/4 =
// -6.466e-5 and a 3rd of vt 0.001/12 = 2.155e-6. With two tones, the sum and the difference are
// twice the 2nd harmonic, and 2f1-f2 is three times the 3rd.
TEST(Distortion, OfADiode) {
    // A current 1 + x into a junction gives the voltage vt ln(1 + x).
    const std::string driven = "i1 0 1 dc 1m distof1 0.1m distof2 0.1m\nd1 1 0 dm\n.model dm d\n";
    // Two sources that add up to the one above. The second is connected the other way round, so
    // its phase of 180 degrees and its negative magnitudes must each turn it back.
    const std::string halves = R"(
        i1 0 1 dc 0.5m distof1 0.05m distof2 0.05m
        i2 1 0 dc -0.5m distof1 0.05m 180 distof2 -0.05m
        d1 1 0 dm
        .model dm d
    )";
    // The current pulls the diode into breakdown, so v(1) is negative and the signs flip, while
    // n=2 doubles the magnitudes.
    const std::string brokenDown = "i1 1 0 dc 1m distof1 0.1m\nd1 1 0 dm\n.model dm d bv=5 n=2\n";
    // Under reverse bias the junction capacitance is the nonlinearity, and behind 1k it gives
    // products with a phase.
    const std::string charged = "v1 2 0 dc -2 distof1 0.02\nr1 2 1 1k\nd1 1 0 dm\n.model dm d cjo=1n\n";
    const std::string oneTone = ".disto lin 1 200k 200k";
    // The fourth number is f2 as a fraction of f1. It replaces the two harmonics by three mixed
    // products.
    const std::string twoTones = oneTone + " 0.9";
    const struct {
        std::string deck;
        std::vector<std::pair<std::string_view, Complex>> products;
    } cases[] = {
        {driven + oneTone, {{second, -6.4660e-5}, {third, 2.1553e-6}}},
        {halves + oneTone, {{second, -6.4660e-5}, {third, 2.1553e-6}}},
        {driven + twoTones, {{sum, -1.2932e-4}, {difference, -1.2932e-4}, {mix, 6.4660e-6}}},
        {halves + twoTones, {{sum, -1.2932e-4}, {difference, -1.2932e-4}, {mix, 6.4660e-6}}},
        {brokenDown + oneTone, {{second, 1.2932e-4}, {third, -4.3107e-6}}},
        // From integrating the circuit's equation.
        {charged + oneTone, {{second, {-7.1472e-6, 5.4546e-6}}, {third, {5.7006e-9, 5.0193e-9}}}},
    };
    for (const auto& [deck, products] : cases) {
        const DeckResult result = runDeck(".options reltol=1e-6\n" + deck);
        ASSERT_TRUE(ranCleanly(result));
        ASSERT_EQ(result.plots.size(), products.size());
        for (std::size_t i = 0; i < products.size(); ++i) {
            EXPECT_EQ(result.plots[i].name, products[i].first);
            EXPECT_TRUE(isNear(result, result.plots[i].complex("v(1)").at(0), products[i].second, {1e-3}));
        }
    }
}

// Under a voltage A cos(wt) the harmonics of the current are A^2/4 y'(2w) and A^3/24 y''(3w), where y is the
// admittance that the AC analysis finds and the derivatives are by the bias.
TEST(Distortion, FollowsTheAdmittanceInEveryRegionOfTheDiode) {
    for (const double bias : {0.7, 0.3, -0.05, -0.11, -0.5, -5.05}) {
        for (const char* storage : {"tt=100n", "cjo=10p m=0.4"}) {
            const auto run = [&](double dc, std::string_view card) {
                return runDeck(txt_format(
                    ".options gmin=0\nv1 1 0 dc %.9g ac 1 distof1 1\nd1 1 0 dm 2\n.model dm d is=1n n=1.2 bv=5 %s\n%s",
                    dc, storage, card));
            };
            // The source has an AC magnitude of 1, so its current is the admittance. It keeps the
            // sign of the source's current, which the distortion plots share.
            const auto y = [&](double dc, int megahertz) {
                return run(dc, txt_format(".ac lin 1 %dmeg %dmeg", megahertz, megahertz)).complexValue("i(v1)");
            };
            constexpr double h = 2e-4;
            // The slope is taken at 2 MHz and the curvature at 3 MHz, since the harmonics of the 1
            // MHz tone flow there and a charge's current grows with their frequency.
            const Complex slope = (y(bias + h, 2) - y(bias - h, 2)) / (2 * h);
            const Complex curvature = (y(bias + h, 3) - 2.0 * y(bias, 3) + y(bias - h, 3)) / (h * h);
            const DeckResult result = run(bias, ".disto lin 1 1meg 1meg");
            EXPECT_TRUE(isNear(result, result.plot(second).complex("i(v1)").at(0), slope / 4.0, {1e-4}));
            EXPECT_TRUE(isNear(result, result.plot(third).complex("i(v1)").at(0), curvature / 24.0, {1e-4}));
        }
    }
}

TEST(Distortion, SecondToneStaysWhileTheFirstSweeps) {
    // The source of f2 reaches the junction through a low-pass, whose corner lies at f2.
    const DeckResult result = runDeck(R"(
        i1 0 1 dc 1m distof1 0.1m
        v2 2 0 dc 0 distof2 0.1
        r2 2 3 1k
        c2 3 0 318.30989n
        g2 0 1 3 0 1m
        d1 1 0 dm
        .model dm d
        .options reltol=1e-6
        .disto dec 1 1k 100k 0.5)");
    ASSERT_TRUE(ranCleanly(result));
    // f2 stays at 0.5 * 1k = 500 Hz, the corner of 1k with 318.3n, so the 0.1 mA that g2 would
    // deliver is multiplied by 1/(1+j) at each point.
    const Complex lowPass = 1.0 / Complex(1, 1);
    for (std::size_t point = 0; point < 3; ++point) {
        EXPECT_TRUE(isNear(result, result.plot(sum).complex("v(1)").at(point), -1.2932e-4 * lowPass, {1e-3}));
        // f2 enters this product with a minus sign, hence the conjugate.
        EXPECT_TRUE(isNear(result, result.plot(mix).complex("v(1)").at(point), 6.466e-6 * conj(lowPass), {1e-3}));
        // The scale of the plot is f1, not the frequency of the product.
        EXPECT_TRUE(isNear(result, result.plot(difference).scale.at(point), 1e3 * std::pow(10, point)));
    }
}

TEST(Distortion, SweepsAndPlots) {
    TestCircuit circuit("v1 1 0 dc 1 distof1 1\nr1 1 2 1k\nb1 2 0 i=1m*v(2)*v(2)\n.options keepopinfo");
    // Asks for a pause whenever it is consulted; the sweeps must still deliver all their points in
    // a single run.
    circuit.pauseWhen([](int) { return true; });
    // Both ends count, so a decade of 10 gives 11 points. Zero points per octave act as one: 1k,
    // 2k and 4k. An end below the start gives plots without points, not an error.
    const std::pair<const char*, std::size_t> sweeps[] = {
        {"dec 10 1k 10k", 11}, {"oct 0 1k 4k", 3}, {"lin 3 1k 5k", 5},   {"lin -4 1k 5k", 2},
        {"lin 3 1k 1k", 1},    {"lin 3 5k 1k", 0}, {"dec 10 10k 1k", 0},
    };
    for (const auto& [sweep, points] : sweeps) {
        const DeckResult result = circuit.run(std::string(".disto ") + sweep);
        ASSERT_TRUE(ranCleanly(result));
        ASSERT_EQ(result.plots.size(), 3) << sweep;
        EXPECT_EQ(result.plots[0].name, "Distortion Operating Point");
        EXPECT_EQ(result.plot(second).logarithmic, sweep[0] != 'l');
        EXPECT_FALSE(result.plot(third).logarithmic);
        // The square in b1 adds no distortion of its own: the 3rd harmonic must be exactly 0 at
        // each point.
        EXPECT_EQ(result.plot(third).complex("v(2)"), std::vector<Complex>(points)) << sweep;
    }

    // The ratio asks for a second tone, but v1 has just distof1.
    const DeckResult refused = circuit.run(".disto dec 1 1k 10k 0.9");
    EXPECT_EQ(refused.code, NoF2Source);
    EXPECT_THAT(refused.report, testing::HasSubstr("No source with f2 distortion input"));
}

}  // namespace
}  // namespace zarel::test
