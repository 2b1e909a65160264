// Every device type and every analysis, reached through the program as a user reaches them, each checked against a
// figure worked out apart from the code.
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

#include "support/files.h"
#include "system/sample_decks.h"

namespace zarel::test {
namespace {

// The thermal voltage kT/q at 27 degrees.
constexpr double boltzmann = 1.3806226e-23;
constexpr double charge = 1.6021918e-19;
constexpr double kelvin = 300.15;
constexpr double thermalVoltage = boltzmann * kelvin / charge;

// A transistor between a drain held at 5 V and a gate held at 2 V, its source and bulk grounded.
std::string heldTransistor(std::string_view element, std::string_view model) {
    return "Held\nvd d 0 dc 5\nvg g 0 dc 2 ac 1\n" + std::string(element) + "\n" + std::string(model) + "\n";
}

// The lines of a session that print the transconductance twice: from a small-signal run at 1 Hz, and as the
// difference of two drain currents 0.2 mV apart. Both are the slope of i(vd), whose sign is that of minus the current.
// Each point of the sweep is accepted within the iteration's tolerance, which is the test's.
constexpr std::string_view difference = "dc vg 1.9999 2.0001 0.0001\nprint (i(vd)[2]-i(vd)[0])/0.0002";
const std::string slopes = "ac lin 1 1 1\nprint i(vd)\n" + std::string(difference);

struct Case {
    std::string_view name;
    std::string deck;
    std::string lines;             // each `print` gives one value
    std::vector<double> expected;  // empty: the values come in pairs that agree, and none is zero
    double tolerance = 1e-6;       // relative
};

const double sqrtHalf = std::sqrt(0.5);

const Case cases[] = {
    {"resistor, op", "Divider\nv1 1 0 dc 10\nr1 1 2 3k\nr2 2 0 1k\n", "op\nprint v(2)", {2.5}},
    // 1 - exp(-t/RC), within the truncation error that the step control allows.
    {"capacitor, tran",
     "Charge\nv1 1 0 dc 1\nr1 1 2 1k\nc1 2 0 1u ic=0\n",
     "tran 10u 1m uic\nprint v(2)[length(v(2))-1]",
     {1 - std::exp(-1.0)},
     1e-4},
    {"capacitor, pz",
     "Pole\nv1 1 0 dc 0 ac 1\nr1 1 2 1k\nc1 2 0 1u\n",
     "pz 1 0 2 0 vol pol\nprint real(pole(1))",
     {-1000}},
    {"inductor, ac",
     "Corner\nv1 1 0 dc 0 ac 1\nl1 1 2 1m\nr1 2 0 1k\n",
     "ac lin 1 159154.943092 159154.943092\nprint mag(v(2))",
     {sqrtHalf}},
    {"mutual inductance, ac",
     "Transformer\ni1 0 1 dc 0 ac 1\nl1 1 0 1m\nl2 2 0 4m\nk1 l1 l2 0.5\nr2 2 0 1g\n",
     "ac lin 1 1k 1k\nprint imag(v(2))",
     {2 * std::numbers::pi * 1e3 * 0.5 * 2e-3}},
    // The loop currents obey (s L1 + R1)(s L2 + R2) = s^2 M^2, with M = k sqrt(L1 L2) = 1 mH.
    {"mutual inductance, pz",
     "Coupled pair\ni1 0 1 dc 0 ac 1\nl1 1 0 1m\nl2 2 0 4m\nk1 l1 l2 0.5\nr1 1 0 1k\nr2 2 0 1k\n",
     "pz 1 0 1 0 cur pol\nprint real(pole(1)) real(pole(2))",
     {(-5 - std::sqrt(13.0)) / 6e-6, (-5 + std::sqrt(13.0)) / 6e-6}},
    {"voltage source, tran",
     "Sine\nv1 1 0 dc 0 sin(0 2 1k)\nr1 1 0 1k\n",
     "tran 10u 0.25m 0 10u\nprint v(1)[length(v(1))-1]",
     {2}},
    {"current source, dc", "Ramp\ni1 0 1 dc 0\nr1 1 0 1k\n", "dc i1 0 2m 1m\nprint v(1)[2]", {2}},
    {"vcvs", "Gain\nv1 1 0 dc 0.3\ne1 2 0 1 0 10\nr2 2 0 1k\n", "op\nprint v(2)", {3}},
    {"vccs", "Transconductor\nv1 1 0 dc 0.3\ng1 0 2 1 0 1m\nr2 2 0 2k\n", "op\nprint v(2)", {0.6}},
    {"cccs", "Mirror\nv1 1 0 dc 1\nr1 1 2 1k\nvs 2 0 dc 0\nf1 0 3 vs 2\nr3 3 0 1k\n", "op\nprint v(3)", {2}},
    {"ccvs", "Transresistor\nv1 1 0 dc 1\nr1 1 2 1k\nvs 2 0 dc 0\nh1 3 0 vs 500\nr3 3 0 1k\n", "op\nprint v(3)", {0.5}},
    {"arbitrary source, tf",
     "Square\nv1 1 0 dc 3\nr1 1 0 1k\nb1 2 0 v=v(1)*v(1)\n",
     "tf v(2) v1\nprint transfer_function",
     {6}},
    {"voltage switch",
     "Switches\nv1 1 0 dc 1\nvc 3 0 dc 2\nr1 1 2 1k\ns1 2 0 3 0 sm\nr2 1 4 1k\ns2 4 0 0 3 sm\n"
     ".model sm sw vt=1 ron=1k roff=1meg\n",
     "op\nprint v(2) v(4)",
     {0.5, 1e6 / (1e6 + 1e3)}},
    {"current switch",
     "Current switch\nv1 1 0 dc 1\nr1 1 2 1k\ni1 0 3 dc 2m\nvs 3 0 dc 0\nw1 2 0 vs wm\n"
     ".model wm csw it=1m ron=1k roff=1meg\n",
     "op\nprint v(2)",
     {0.5}},
    {"lossless line, ac",
     "Matched line\nv1 1 0 dc 0 ac 1\nrs 1 2 50\nt1 2 0 3 0 z0=50 td=1n\nrl 3 0 50\n",
     "ac lin 1 250meg 250meg\nprint imag(v(3))",
     {-0.5}},
    {"lossy line, op",
     "Lossy line\nv1 1 0 dc 1\nrs 1 2 10\no1 2 0 3 0 lm\nrl 3 0 10\n.model lm ltra r=10 l=1n c=1p len=1\n",
     "op\nprint v(3)",
     {1.0 / 3}},
    {"rc line, op",
     "RC line\nv1 1 0 dc 1\nu1 1 2 0 um l=1\nr2 2 0 1k\n.model um urc rperl=1k cperl=1p\n",
     "op\nprint v(2)",
     {0.5}},
    // v = vt ln(1 + i/is); a drive of amplitude a on a bias I gives a third harmonic of vt a^3 / (12 I^3).
    {"diode, op and disto",
     "Junction\ni1 0 1 dc 1m ac 1 distof1 10u\nd1 1 0 dm\n.model dm d is=1e-14\n",
     "op\nprint v(1)\ndisto dec 1 1k 1k\nprint mag(v(1))",
     {thermalVoltage * std::log(1 + 1e11), thermalVoltage * 1e-15 / (12 * 1e-9)}},
    // Two 1k resistors in parallel seen from the output, and half the input's voltage at it.
    {"noise",
     "Noisy divider\nv1 1 0 dc 0 ac 1\nr1 1 2 1k\nr2 2 0 1k\n",
     "noise v(2) v1 lin 1 1k 1k\nprint onoise_spectrum inoise_spectrum",
     {4 * boltzmann * kelvin * 500, 4 * boltzmann* kelvin * 500 / 0.25}},
    {"bipolar transistor",
     "Beta\nib 0 b dc 10u\nvc c 0 dc 5\nq1 c b 0 qm\n.model qm npn bf=100\n",
     "op\nprint i(vc)",
     {-1e-3}},
    // id = beta (vgs - vto)^2 and gm = 2 beta (vgs - vto), at vgs = 0.
    {"jfet",
     "Jfet\nvd d 0 dc 5\nvg g 0 dc 0\nj1 d g 0 jm\n.model jm njf vto=-2 beta=1m\n",
     "op\nprint i(vd) @j1[gm]",
     {-4e-3, 4e-3}},
    {"mesfet",
     "Mesfet\nvd d 0 dc 5\nvg g 0 dc 0\nz1 d g 0 zm\n.model zm nmf vto=-2 beta=1m b=0 alpha=2\n",
     "op\nprint i(vd)",
     {-4e-3}},
    // id = kp/2 (w/l) (vgs - vto)^2 and gm = kp (w/l) (vgs - vto).
    {"mosfet level 1",
     heldTransistor("m1 d g 0 0 mm w=10u l=10u", ".model mm nmos level=1 vto=1 kp=1e-4"),
     "op\nprint i(vd)\nac lin 1 1 1\nprint i(vd)",
     {-5e-5, -1e-4}},
    {"mosfet level 2",
     heldTransistor("m1 d g 0 0 mm w=10u l=2u", ".model mm nmos level=2 vto=1 tox=2e-8 nsub=1e15 lambda=0.02"),
     slopes,
     {},
     1e-4},
    {"mosfet level 3",
     heldTransistor("m1 d g 0 0 mm w=10u l=2u", ".model mm nmos level=3 vto=1 tox=2e-8 nsub=1e16 theta=0.05 eta=0.02"),
     slopes,
     {},
     1e-4},
    // Level 6 has no small-signal model, so its own transconductance stands for the small-signal run.
    {"mosfet level 6",
     heldTransistor("m1 d g 0 0 mm w=10u l=2u", ".model mm nmos level=6 vto=1"),
     "op\nprint -@m1[gm]\n" + std::string(difference),
     {},
     1e-4},
    {"korm1",
     heldTransistor("m1 d g 0 0 km l=2u w=10u",
                    ".model km nmos level=4 vfb=-0.8 phi=0.7 k1=0.9 k2=0.05 eta=0.02 muz=500 mus=550 u0=0.05 u1=0.2 "
                    "n0=1.5 tox=0.025 vdd=5"),
     slopes,
     {},
     1e-4},
    {"korm2", heldTransistor("m1 d g 0 0 km l=2u w=10u", ".model km nmos level=5"), slopes, {}, 1e-4},
};

TEST(DevicesAndAnalyses, GiveTheFiguresOfTheirTheory) {
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.name << "\n" << row.deck << row.lines);
        writeFile("deck.cir", row.deck);
        const std::vector<double> values = printedValues(outputOf("set numdgt=12\n" + row.lines, {"deck.cir"}));
        if (row.expected.empty()) {
            ASSERT_EQ(values.size(), 2);
            EXPECT_NE(values[0], 0);
            EXPECT_NEAR(values[1], values[0], row.tolerance * std::abs(values[0]));
            continue;
        }
        ASSERT_EQ(values.size(), row.expected.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_NEAR(values[i], row.expected[i], row.tolerance * std::abs(row.expected[i])) << i;
        }
    }
}

}  // namespace
}  // namespace zarel::test
