// The transient analysis: its accuracy, its start and its breakpoints.
#include "engine/breakpoints.h"
#include "engine_checks.h"

namespace zarel::test {
namespace {

using testing::Contains;
using testing::DoubleEq;
using testing::ElementsAre;
using testing::HasSubstr;

double largestStepResponseError(std::string_view options, std::string_view tmax) {
    const DeckResult result =
        runDeck(txt_format("v1 1 0 1\nr1 1 2 1k\nc1 2 0 1u\n.options %s\n.tran 10u 5m 0 %s uic", options, tmax));
    EXPECT_TRUE(ranCleanly(result));
    const std::vector<double> time = result.real("time");
    const std::vector<double> voltage = result.real("v(2)");
    EXPECT_DOUBLE_EQ(time[1], 1e-7);
    double worst = 0;
    for (std::size_t i = 0; i < time.size(); ++i)
        worst = std::max(worst, std::abs(voltage[i] + std::expm1(-time[i] / 1e-3)));
    return worst;
}

TEST(Transient, ErrorFallsWithTheOrderOfTheMethod) {
    const struct {
        const char* options;
        double error;
        double gainOfHalfTheStep;
    } cases[] = {{"method=trap", 3.0e-6, 4}, {"method=gear", 1.2e-5, 4}, {"maxord=1", 1.8e-3, 2}};
    for (const auto& [options, error, gain] : cases) {
        SCOPED_TRACE(options);
        const double coarse = largestStepResponseError(options, "10u");
        EXPECT_NEAR(coarse, error, 0.05 * error);
        EXPECT_NEAR(coarse / largestStepResponseError(options, "5u"), gain, gain / 8);
    }
}

TEST(Transient, TrapezoidalRuleKeepsTheEnergyOfATankAndGearLosesSome) {
    const std::string tank = "c1 1 0 1u ic=1\nl1 1 0 1m\n.tran 1u 2m 0 1u uic\n";
    const auto energies = [](const DeckResult& result) {
        std::vector<double> energy = result.real("v(1)");
        const std::vector<double> current = result.real("i(l1)");
        for (std::size_t i = 0; i < energy.size(); ++i) energy[i] = square(energy[i]) + 1e3 * square(current[i]);
        return std::vector(energy.begin() + 1, energy.end());
    };

    const DeckResult result = runDeck(tank);
    ASSERT_TRUE(ranCleanly(result));
    EXPECT_THAT(energies(result), testing::Each(testing::DoubleNear(1, 2e-6)));
    EXPECT_TRUE(
        follows(result, "v(1)", [](double t) { return t == 0 ? 0 : std::cos(t / std::sqrt(1e-9)); }, {0, 0.01}));
    EXPECT_NEAR(energies(runDeck(tank + ".options method=gear")).back(), 0.99875, 0.00075);
}

TEST(Transient, TruncationErrorShortensTheStepsOfAFastDecay) {
    // The largest step is twenty time constants.
    TestCircuit circuit("r1 1 0 1k\nc1 1 0 1n\n.ic v(1)=1\n.options reltol=1e-5\n.tran 5u 1m");
    const DeckResult result = circuit.run();
    ASSERT_TRUE(ranCleanly(result));
    EXPECT_TRUE(follows(result, "v(1)", [](double t) { return std::exp(-t / 1e-6); }, {0, 5e-3}));
    EXPECT_LT(result.real("time").size(), 300U);
    EXPECT_GT(askOption(circuit, "rejected"), 0);
    EXPECT_EQ(askOption(circuit, "accept"), result.real("time").size());
    EXPECT_EQ(askOption(circuit, "tranpoints"), askOption(circuit, "accept") + askOption(circuit, "rejected"));
    EXPECT_EQ(askOption(circuit, "traniter"), askOption(circuit, "totiter"));
}

TEST(Transient, InitialConditionHoldsOnlyAtTheStartOfEveryRun) {
    for (const char* cards : {".tran 10u 1m", ".tran 10u 1m uic", ".tran 10u 1m uic\n.options noopiter"}) {
        TestCircuit circuit(std::string("r1 1 0 1k\nc1 1 0 1u\n.ic v(1)=1\n.op\n") + cards);
        for (int run = 0; run < 3; ++run) {
            const DeckResult result = circuit.run();
            ASSERT_TRUE(ranCleanly(result));
            EXPECT_EQ(result.plot("Operating").real("v(1)").front(), 0);
            EXPECT_EQ(result.real("v(1)").front(), 1);
            EXPECT_TRUE(isNear(result, result.value("v(1)"), std::exp(-1), {1e-3}));
        }
    }
}

// Initial conditions that put a junction volts forward of the capacitor it discharges: with C dv/dt = -Is exp(v / vt),
// v = v0 - vt ln(1 + Is exp(v0 / vt) t / (C vt)), which for v0 = 5 V is vt ln(C vt / (Is t)) within a femtosecond. A
// junction that started there would need a Newton iteration for every thermal voltage of the way down.
TEST(Transient, AJunctionThatInitialConditionsPutFarForwardStillDischargesItsCapacitor) {
    const struct {
        std::string_view device;
        double saturation;  // A, of the junctions between b and the ground together
    } cases[] = {
        {"d1 b 0 m\n.model m d", 1e-14},
        {"q1 0 b 0 m\n.model m npn is=1e-15 bf=100 br=1e30", 1e-17},
        {"j1 0 b 0 m\n.model m njf", 2e-14},
        {"z1 0 b 0 m\n.model m nmf", 2e-14},
        {"m1 0 0 0 b m\n.model m nmos level=1", 2e-14},
        {"m1 0 0 0 b m ad=1p as=1p\n.model m nmos level=4 js=1e-2", 2e-14},
        {"m1 0 0 0 b m ad=1p as=1p\n.model m nmos level=5 js=1e-2", 2e-14},
    };
    for (const auto& [device, saturation] : cases) {
        const DeckResult result = runDeck(
            txt_format("cb b 0 1n\n%s\n.ic v(b)=5\n.options reltol=1e-6 gmin=0\n.tran 10n 10u 0 10n uic", device));
        ASSERT_TRUE(ranCleanly(result)) << device;
        const double end = result.real("time").back();
        EXPECT_TRUE(isNear(result, result.value("v(b)"),
                           ENGvtNominal * std::log(1e-9 * ENGvtNominal / (saturation * end)), {1e-4}))
            << device;
    }
}

TEST(Transient, LandsOnEveryCornerOfANarrowSpike) {
    for (int corner = 310; corner < 400; corner += 5) {
        const DeckResult result = runDeck(txt_format("v1 1 0 pwl(0 0 300u 0 %du 0 %du 1 %du 0)\nr1 1 0 1\n.tran 1u 1m",
                                                     corner, corner + 1, corner + 2));
        ASSERT_TRUE(ranCleanly(result));
        for (const int micros : {300, corner, corner + 1, corner + 2}) {
            EXPECT_THAT(result.real("time"), Contains(DoubleEq(micros * 1e-6)));
        }
        EXPECT_THAT(result.real("v(1)"), Contains(testing::DoubleNear(1, 1e-9)));
    }
}

TEST(Transient, EachJobReachesItsOwnFinalTime) {
    const DeckResult result = runDeck(dividerDeck + ".tran 1n 100n 0 1\n.tran 1n 100n\n.tran 1m 1 0.5");
    ASSERT_TRUE(ranCleanly(result));
    EXPECT_NEAR(result.plots[0].scale.front(), 0.505, 0.005);
    EXPECT_NEAR(result.plots[0].scale.back(), 1, 1e-6);
    EXPECT_NEAR(result.plots[1].scale.back(), 100e-9, 1e-13);
    EXPECT_NEAR(result.plots[2].scale.back(), 100e-9, 1e-13);
}

TEST(Transient, GivesUpWhereTheSolutionEnds) {
    // v^2 = 1 - t has no root after t = 1.
    const DeckResult result = runDeck(R"(
        i1 0 1 pwl(0 1 2 -1)
        b1 1 0 i=v(1)*v(1)
        .nodeset v(1)=1
        .tran 0.1 1.9)");
    EXPECT_EQ(result.code, TimestepTooSmall);
    EXPECT_THAT(result.report, HasSubstr("TRAN:  Timestep too small; time = 1, timestep = "));
    EXPECT_TRUE(result.plot().closed);
}

// At steps of 1e-17 s or 1e-16 s the capacitances of these circuits stamp 1e2 S and more, so the source's branch
// current and the JFET's gate current are sums of terms far larger than themselves, and carry their round-off. The
// tight tolerances ask for less than that; still every step must pass, most in two iterations.
TEST(Transient, ShortStepsPassAtTheRoundOffOfTheirLargestTerms) {
    std::string gates = "vin in 0 5\nvs s 0 sin(2.5 0.1 1k)\n.options reltol=1e-6 abstol=1e-15\n";
    for (int i = 1; i <= 10; ++i) gates += txt_format("r%d s d%d 10k\nm%d d%d in 0 0 nm l=1u w=1u\n", i, i, i, i);
    gates += ".model nm nmos vto=0.7 kp=50u tox=20n cgso=0.2n cgdo=0.2n cj=0.1m\n";
    const std::string jfetStage = R"(
        vdd 3 0 10
        rl 3 d 2k
        rg s1 g 10k
        j1 d g 0 jm
        .model jm njf vt0=-2 beta=1e-3 lambda=0.02 cgs=3p pb=0.7
        vg s1 0 sin(-1 0.02 2e6)
        .options reltol=1e-7 abstol=1e-16
    )";
    for (const auto& [deck, step] : {std::pair{gates, 1e-17}, {jfetStage, 1e-16}}) {
        TestCircuit circuit(txt_format("%s\n.tran %g %g 0 %g", deck, step, 1000 * step, step));
        const DeckResult result = circuit.run();
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_EQ(askOption(circuit, "rejected"), 0) << deck;
        EXPECT_LT(askOption(circuit, "accept"), 1020) << deck;
        EXPECT_LT(askOption(circuit, "traniter"), 2.1 * askOption(circuit, "accept")) << deck;
    }
}

// Without overlap or junction capacitances, the node between the two p-channel devices of a NOR gate holds no charge
// once both their channels are depleted, and must then follow the channels at once: a jump of a volt or more against
// an exponential current, which takes Newton dozens of iterations whatever the step. The run must go on through it to
// the gates' settled outputs, with either method.
TEST(Transient, ANodeThatLosesItsCapacitanceFollowsItsConductances) {
    const std::string gates = R"(
        .model nm nmos level=4 vfb=-0.7 phi=0.7 k1=0.9 k2=0.05 eta=0.02 muz=480 mus=500 u0=0.05 u1=0.1 n0=1.3
        + tox=0.02 vdd=5
        .model pm pmos level=4 vfb=-0.35 phi=0.7 k1=0.65 k2=0.05 eta=0.02 muz=190 mus=210 u0=0.05 u1=0.1 n0=1.3
        + tox=0.02 vdd=5
        .subckt gnor y a b p
        m1 s a p p pm w=8u l=1u
        m2 y b s p pm w=8u l=1u
        m3 y a 0 0 nm w=3u l=1u
        m4 y b 0 0 nm w=3u l=1u
        .ends
        vdd vdd 0 5
        va a 0 pulse(0 5 1n 1n 1n 8n 20n)
        vb b 0 pulse(0 5 3n 1n 1n 4n 20n)
        x1 y1 a b vdd gnor
        x2 y2 a y1 vdd gnor
        x3 y3 y1 b vdd gnor
        x4 y4 y2 y3 vdd gnor
        x5 y5 y4 a vdd gnor
        .tran 0.1n 40n
    )";
    // With both inputs at 0 again: y1 = 1, y2 = y3 = 0, y4 = 1, y5 = 0.
    const std::pair<const char*, double> settled[] = {
        {"v(y1)", 5}, {"v(y2)", 0}, {"v(y3)", 0}, {"v(y4)", 5}, {"v(y5)", 0}};
    for (const std::string_view method : {"trap", "gear"}) {
        SCOPED_TRACE(method);
        const DeckResult result = runDeck(txt_format("%s\n.options method=%s", gates, method));
        ASSERT_TRUE(ranCleanly(result));
        for (const auto& [node, volts] : settled) EXPECT_NEAR(result.value(node), volts, 0.1) << node;
    }
}

// The state vectors hold a point that a run left behind only after a pause or a failure.
TEST(Transient, StateTellsWhetherARunStoppedShortOfItsEnd) {
    const std::string tankDeck = "c1 1 0 1u ic=1\nl1 1 0 1m\n.tran 1u 20u 0 1u uic\n";
    const std::string dead = "i1 0 1 pwl(0 1 2 -1)\nb1 1 0 i=v(1)*v(1)\n.nodeset v(1)=1\n";
    const struct {
        std::string deck;
        int pauseAt;
        ErrorCode code;
        AnalysisState state;
    } cases[] = {
        {tankDeck, 0, Ok, AnalysisState::Settled},
        {tankDeck, 3, Pause, AnalysisState::Interrupted},
        {dead + ".tran 0.1 1.9", 0, TimestepTooSmall, AnalysisState::Interrupted},
        {"r1 1 0 1k\nb1 1 0 i=v(1)*v(1)+1\n.options gminsteps=0\n.op", 0, IterationLimit, AnalysisState::Interrupted},
    };
    for (const auto& [deck, pauseAt, code, state] : cases) {
        SCOPED_TRACE(deck);
        TestCircuit circuit(deck);
        circuit.pauseWhen([pauseAt](int test) { return test == pauseAt; });
        EXPECT_EQ(circuit.run().code, code);
        EXPECT_EQ(circuit.circuit().analysisState, state);
        if (code != Pause) continue;
        ASSERT_TRUE(ranCleanly(circuit.resume()));
        EXPECT_EQ(circuit.circuit().analysisState, AnalysisState::Settled);
    }
}

TEST(Breakpoints, CloseTimesMergeAndTheFinalTimeStays) {
    TestCircuit circuit("");
    SimCircuit& ckt = circuit.circuit();
    ckt.tstop = 100;
    ckt.minBreak = 1;
    ckt.breakTimes = {0, ckt.tstop};
    for (const double time : {50.0, 49.5, 50.25, 20.0, 0.5, 99.5, 100.5, 120.0}) EXPECT_EQ(CKTaddBreak(ckt, time), Ok);
    EXPECT_THAT(ckt.breakTimes, ElementsAre(0, 20, 49.5, 100, 120));

    ckt.time = 10;
    EXPECT_EQ(CKTaddBreak(ckt, 9), Panic);
    EXPECT_EQ(circuit.result().messages, "Panic: breakpoint in the past - HELP!\n");
}

}  // namespace
}  // namespace zarel::test
