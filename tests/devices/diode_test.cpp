// The diode against its laws, and its slopes against differences of its own values.
#include "engine/constants.h"
#include "support/deck_runner.h"
#include "util/format.h"

namespace zarel::test {
namespace {

// Thermal voltage at the nominal 27 degrees, about 25.9 mV.
constexpr double vt = ENGvtNominal;

TEST(Diode, ConvergesOnItsCurrentHoweverFarFromGround) {
    for (const double cathode : {0.0, 30.0, 100.0}) {
        for (const std::string_view start : {"", "off"}) {
            TestCircuit circuit(txt_format("i1 0 a dc 1u\nd1 a k m %s\nvk k 0 dc %g\n.model m d\n.op", start, cathode));
            const DeckResult result = circuit.run();
            ASSERT_TRUE(ranCleanly(result));
            EXPECT_EQ(result.messages, "");
            // The expected drop is vt ln(1u / 1e-14 + 1). The tolerance is absolute, since a
            // relative one on a node at 100 V would hide an error in the drop.
            EXPECT_TRUE(isNear(result, result.value("v(a)") - cathode, 0.476436, {0, 1e-4}));
            EXPECT_TRUE(isNear(result, circuit.ask("d1", "id"), 1e-6, {2e-3}));
        }
    }
}

TEST(Diode, DropsTheVoltageOfItsLaw) {
    // 127 degrees is 400.15 K. The saturation current grows with the cube of the temperature ratio
    // and with the band gap of 1.11 eV.
    const double hotVt = ENGkOverQ * 400.15;
    const double hotIs = 1e-14 * std::pow(400.15 / 300.15, 3) * std::exp(1.11 * (1 / vt - 1 / hotVt));
    // With area 4, 1 mA is 0.25 mA per unit, hence 2.5e10 times the saturation current, and rs
    // falls to 25 ohms, which adds 25 mV. With tnom equal to temp the saturation current is not
    // scaled. In breakdown 10 mA is 1000 times ibv, which adds vt ln(1000) to bv. With is=0 only
    // the minimum conductance of 1e-12 is left, so 1 pA needs 1 V.
    const struct {
        double current;
        std::string_view instance;
        std::string_view model;
        double voltage;
    } cases[] = {
        {1e-3, "", "is=1n n=2", 2 * vt * std::log(1e6 + 1)},
        {1e-3, "4", "rs=100", vt * std::log(2.5e10) + 0.025},
        {1e-3, "temp=127", "", hotVt * std::log(1e-3 / hotIs + 1)},
        {1e-3, "temp=127", "tnom=127", hotVt * std::log(1e11)},
        {-1e-3, "", "bv=5", -5},
        {-1e-2, "", "bv=50 ibv=10u", -50 - vt * std::log(1000)},
        {1e-12, "", "is=0 bv=5", 1},
    };
    for (const auto& [current, instance, model, voltage] : cases) {
        const DeckResult result =
            runDeck(txt_format("i1 0 a dc %g\nd1 a 0 m %s\n.model m d %s\n.op", current, instance, model));
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, result.value("v(a)"), voltage, {0, 1e-4}));
    }
}

// One operating point of d1. `vd` is the voltage of the junction itself, without the drop across
// rs.
struct Bias {
    double vd, id, gd, charge, cap;
};

// Moves v1 and solves again in the same circuit, so the source keeps the voltage of the latest
// call.
Bias biasAt(TestCircuit& circuit, double voltage) {
    circuit.set("v1", "dc", voltage);
    EXPECT_TRUE(ranCleanly(circuit.run(".op")));
    const auto ask = [&](std::string_view keyword) { return circuit.ask("d1", keyword); };
    // An operating point has no charging current, so this must be exactly zero.
    EXPECT_EQ(ask("capcur"), 0);
    return {ask("vd"), ask("id"), ask("gd"), ask("charge"), ask("cd")};
}

// The points lie in breakdown, in reverse, and below, on and above the knee of the capacitance.
TEST(Diode, HasTheSlopesOfItsCurrentAndCharge) {
    // The differences over 2 uV are tiny, hence the tight tolerances on the options line.
    constexpr double delta = 1e-6;
    for (const double celsius : {-55.0, 27.0, 127.0}) {
        TestCircuit circuit(txt_format(R"(
            v1 a 0 dc 0 ac 1
            d1 a 0 m 2 temp=%g
            .model m d rs=2 tt=1n cjo=2p vj=0.7 m=0.4 bv=5
            .options reltol=1e-9 vntol=1e-12)",
                                       celsius));
        // At 27 degrees the knee lies at half of vj, 0.35 V; at the other temperatures it moves
        // with the potential.
        for (const double voltage : {-5.0, -2.0, -0.05, 0.3, 0.35, 0.4, 0.75}) {
            const Bias below = biasAt(circuit, voltage - delta);
            const Bias above = biasAt(circuit, voltage + delta);
            // The middle point comes last, so that the AC run that follows is linearised there and
            // not at a shifted voltage.
            const Bias at = biasAt(circuit, voltage);
            const DeckResult ac = circuit.run(".ac dec 1 1meg 10g");
            // The divisor is the change of the junction voltage, not 2 * delta, because part of
            // the step drops across rs.
            EXPECT_TRUE(isNear(ac, at.gd, (above.id - below.id) / (above.vd - below.vd), {1e-5})) << voltage;
            EXPECT_TRUE(isNear(ac, at.cap, (above.charge - below.charge) / (above.vd - below.vd), {1e-5})) << voltage;
            // rs=2 at area 2 leaves 1 ohm in series with the junction's admittance. The minus sign
            // is there because a source counts its current from its positive node through itself.
            const auto current = [&](double f) { return -1.0 / (1.0 + 1.0 / Complex(at.gd, twoPi * f * at.cap)); };
            EXPECT_TRUE(follows(ac, "i(v1)", current));
        }
    }
}

// The zero-bias capacitance follows the junction potential, which the band gap of silicon moves with the temperature.
// The values were worked out by hand from those laws, for a potential of 0.7 V and m = 0.4 measured at 50 degrees.
TEST(Diode, ScalesItsCapacitanceWithTemperature) {
    // Capacitance rises with temperature, so it lies below 1 pF at 27 and -55 degrees and above it
    // at 127.
    const std::pair<double, double> cases[] = {{27, 9.7477249e-13}, {127, 1.0871467e-12}, {-55, 8.8839329e-13}};
    for (const auto& [celsius, capacitance] : cases) {
        TestCircuit circuit(
            txt_format("v1 a 0 dc 0\nd1 a 0 m temp=%g\n.model m d cjo=1p vj=0.7 m=0.4 tnom=50\n.op", celsius));
        const DeckResult result = circuit.run();
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, circuit.ask("d1", "cd"), capacitance, {1e-7})) << celsius;
    }
}

// With Q = cjo vj (1 - sqrt(1 - v / vj)) / m, a steady reverse current I makes 1 - v = (1 + I t / 2 cjo)^2.
TEST(Diode, ChargesItsDepletionLayerFromTheInitialCondition) {
    for (const std::string_view cards : {"d1 a 0 m ic=-3", "d1 a 0 m\n.ic v(a)=-3"}) {
        const DeckResult result = runDeck(txt_format("i1 a 0 dc 2m\n%s\n.model m d cjo=1n\n.tran 10n 1u uic", cards));
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, result.value("v(a)"), -8, {1e-4}));
    }
}

// Driven by If and then by -Ir, the stored charge lasts for tt ln(1 + If / Ir).
TEST(Diode, RecoversAfterItsStorageTime) {
    const DeckResult result = runDeck(R"(
        i1 0 a dc 0 pwl(0 10m 1p -10m)
        r1 a 0 100k
        d1 a 0 m
        .model m d tt=100n cjo=1p
        .tran 0.1n 72n 0 0.1n)");
    ASSERT_TRUE(ranCleanly(result));
    // With equal currents the charge lasts 100 ns * ln(2) = 69.3 ns, so the voltage still holds at
    // 69 ns. After that 10 mA empties the 1 pF so fast that it is negative by 70 ns.
    EXPECT_GT(result.plot().at("v(a)", 69e-9), 0.4);
    EXPECT_LT(result.plot().at("v(a)", 70e-9), 0);
}

TEST(Diode, HasShotFlickerAndThermalNoise) {
    const DeckResult result = runDeck(R"(
        i1 0 a dc 1m ac 1
        d1 a 0 m 2
        .model m d rs=20 kf=1e-15 af=1.2
        .options reltol=1e-7
        .noise v(a) i1 dec 1 10 1k 1)");
    ASSERT_TRUE(ranCleanly(result));
    // The small-signal resistance of the junction at 1 mA, about 26 ohms. The circuit is fed by a
    // current source, so a noise current of the junction reaches the output through this
    // resistance alone, squared for its density.
    const double rd = vt / 1e-3;
    // rs=20 at area 2 is 10 ohms. Its noise voltage appears in full at the output, as no load
    // divides it.
    const double thermal = 4 * boltzmann * referenceTemp * 10;
    const double shot = 2 * electronCharge * 1e-3 * rd * rd;
    const auto flicker = [&](double f) { return 1e-15 * std::pow(1e-3, 1.2) / f * rd * rd; };
    EXPECT_TRUE(isNear(result, result.value("onoise_d1_rs"), thermal, {1e-5}));
    EXPECT_TRUE(isNear(result, result.value("onoise_d1_id"), shot, {1e-5}));
    EXPECT_TRUE(follows(result, "onoise_d1_1overf", flicker, {1e-5}));
    // The sources are independent, so their densities add up to the total of the device.
    EXPECT_TRUE(follows(result, "onoise_d1", [&](double f) { return thermal + shot + flicker(f); }, {1e-5}));
}

TEST(Diode, WarnsOfValuesThatItCannotUse) {
    TestCircuit circuit("v1 a 0 dc 0\nd1 a 0 m\n.model m d m=0.95 eg=0.05 fc=1 bv=10 ibv=1p\n.op");
    // The text is compared as a whole, so the wording and order of the warnings count. The
    // breakdown current is raised to is * bv / vt = 1e-14 * 10 / 0.025865, about 3.866e-12.
    EXPECT_EQ(circuit.run().messages,
              "Warning: m: grading coefficient too large, limited to 0.9\n"
              "Warning: m: activation energy too small, limited to 0.1\n"
              "Warning: m: coefficient Fc too large, limited to 0.95\n"
              "Warning: d1: breakdown current increased to 3.86635e-12 to resolve incompatability\n"
              "Warning: with specified saturation current\n");
    // Asking the model gives the limited values, not those on the card.
    EXPECT_EQ(circuit.ask("m", "m"), 0.9);
    EXPECT_EQ(circuit.ask("m", "eg"), 0.1);
    EXPECT_EQ(circuit.ask("m", "fc"), 0.95);
}

}  // namespace
}  // namespace zarel::test
