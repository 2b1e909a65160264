// The noise analysis.
#include "engine/analyses/noise.h"

#include "engine_checks.h"

namespace zarel::test {
namespace {

// Compares noise runs with closed forms: the thermal noise of a divider, the shares of a diode and
// its resistor, and the total that a capacitance leaves. The densities are read from the plot,
// while the integral over the band comes from the job's own data after the run. The last test
// calls the integration of one band directly, without a circuit.
constexpr double fourKT = 4 * boltzmann * referenceTemp;

// The input-referred density is the output's divided by the squared gain that the circuit's own AC sources give
// the output: it scales with the input's AC magnitude, and every other AC source moves it too. Each source of the
// divider sees 500 ohm, so the output density is 4kT 500 and the output's AC value is 0.5 v1 + 500 i1.
TEST(Noise, IsReferredToTheInputByTheGainOfTheAcSources) {
    const std::string resistors = "r1 1 2 1k\nr2 2 0 1k\n";
    // In the fourth case the output's AC value is 0.5 * 2 + 500 * 1m = 1.5; in the fifth the
    // current is at 90 degrees, so the squared gain is 0.25 + 0.25 = 0.5. In the eighth the two
    // sources cancel, and the squared gain is held at 1e-20 in place of a division by 0. Naming i1
    // as the input leaves the gain a sum over both sources.
    const struct {
        const char* rest;
        double output;
        double input;
    } cases[] = {
        {"v1 1 0 ac 1\n.noise v(2) v1", fourKT * 500, fourKT * 500 / 0.25},
        {"v1 1 0 dc 0 ac 2\n.noise v(2) v1", fourKT * 500, fourKT * 500},
        {"v1 1 0 ac 2 45\n.noise v(2) v1", fourKT * 500, fourKT * 500},
        {"v1 1 0 ac 2\ni1 0 2 ac 1m\n.noise v(2) v1", fourKT * 500, fourKT * 500 / square(1.5)},
        {"v1 1 0 ac 1\ni1 0 2 ac 1m 90\n.noise v(2) v1", fourKT * 500, fourKT * 500 / 0.5},
        {"v1 1 0 ac 1\ni1 0 2 ac 1\n.noise v(1,2) v1", fourKT * 500, fourKT * 500 / square(499.5)},
        {"v1 1 0 ac 1\ni1 0 2 ac 1\n.noise v(2) i1", fourKT * 500, fourKT * 500 / square(500.5)},
        {"v1 1 0 ac 1\ni1 2 0 ac 1m\n.noise v(2) v1", fourKT * 500, fourKT * 500 * 1e20},
        {"v1 1 0 ac 1\n.noise v(2,2) v1", 0, 0},
    };
    for (const auto& [rest, output, input] : cases) {
        const DeckResult result = runDeck(resistors + rest + " dec 1 1 100");
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_THAT(result.plot().names, testing::ElementsAre("onoise_spectrum", "inoise_spectrum"));
        EXPECT_TRUE(isNear(result, result.value("onoise_spectrum"), output));
        EXPECT_TRUE(isNear(result, result.value("inoise_spectrum"), input));
    }
}

TEST(Noise, SummaryGivesTheShareOfEachSource) {
    const DeckResult result = runDeck(diodeDeck + ".noise v(2) v1 dec 1 1 100 1");
    ASSERT_TRUE(ranCleanly(result));
    EXPECT_THAT(result.plot().names,
                testing::ElementsAre("onoise_d1_rs", "onoise_d1_id", "onoise_d1_1overf", "onoise_d1", "onoise_r1",
                                     "onoise_spectrum", "inoise_spectrum"));
    // The 1k in parallel with the diode's vt / current, about 6.005 ohm. Both the shot noise 2qI
    // and the resistor's 4kT/R are current densities, which its square turns into voltage
    // densities at the output.
    constexpr double impedance = 5.9691;
    constexpr double current = (5 - 0.692868) / 1e3;
    EXPECT_TRUE(isNear(result, result.value("onoise_d1_id"), 2 * electronCharge * current * square(impedance), {4e-3}));
    EXPECT_TRUE(isNear(result, result.value("onoise_r1"), fourKT / 1e3 * square(impedance), {4e-3}));
    // A device's own vector is already the total of its parts, so adding onoise_d1_id and the like
    // here would count them twice.
    EXPECT_TRUE(isNear(result, result.value("onoise_d1") + result.value("onoise_r1"), result.value("onoise_spectrum")));
}

TEST(Noise, JunctionCapacitanceFiltersItToKTOverC) {
    const std::string deck =
        "v1 1 0 dc 0 ac 1\nr1 1 2 1k\nd1 2 0 dm\n.model dm d cjo=1n\n.noise v(2) v1 dec 20 1 1e10\n";
    // The second deck adds an AC job to the same circuit, which must change neither the density
    // nor the total.
    for (const char* earlierJob : {"", ".ac lin 1 1 1"}) {
        TestCircuit circuit(deck + earlierJob);
        const DeckResult result = circuit.run();
        ASSERT_TRUE(ranCleanly(result));
        // At 0 V the diode is in effect its 1n, which with 1k gives the time constant 1e-6.
        const auto density = [](double f) { return fourKT * 1e3 / (1 + square(twoPi * f * 1e-6)); };
        EXPECT_TRUE(follows(result, "onoise_spectrum", density, {1e-5}));

        const NoiseData& totals = currentJobOf<NoiseJob>(circuit.circuit()).data;
        // Integrating 4kTR over the low-pass gives kT/C, free of R. The corner is near 159 kHz, so
        // the sweep from 1 to 1e10 Hz misses just some 1e-5 of it.
        EXPECT_TRUE(isNear(result, totals.outputTotal, boltzmann * referenceTemp / 1e-9, {2e-3}));
    }
}

TEST(Noise, BandIntegralIsExactForPowerLaws) {
    const NoiseData band{.frequency = 8, .lastFrequency = 2};
    // Integrals of f^exponent from 2 to 8, such as 1/2 - 1/8 = 0.375 for -2. The exponent -1 needs
    // its own case, since the power rule divides by exponent + 1.
    const std::pair<double, double> integrals[] = {{0, 6}, {-1, std::log(4)}, {-2, 0.375}, {1, 30}};
    for (const auto& [exponent, integral] : integrals) {
        const double density = std::pow(8, exponent);
        // The arguments are the density at the upper end, its logarithm, and the logarithm at the
        // lower end.
        EXPECT_NEAR(NOISEbandIntegral(density, std::log(density), exponent * std::log(2), band), integral, 1e-12);
    }
}

}  // namespace
}  // namespace zarel::test
