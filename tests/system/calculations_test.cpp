// Expressions and the data commands as they are typed at the shell, on the results of real runs.
#include <gmock/gmock.h>

#include <numbers>
#include <sstream>

#include "support/files.h"
#include "support/program.h"

namespace zarel::test {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Lt;

// What the commands print about the circuit, without the output of its runs.
std::string outputAfter(const std::string& elements, const std::string& runs, const std::string& commands) {
    writeFile("deck.cir", "test\n" + elements + ".end\n");
    // The newline in the mark does double duty: it ends the echo command that is typed, and it
    // closes the line that echo prints. Everything up to and including that line is cut off, so
    // the output of loading and running never reaches the assertions.
    const std::string mark = "ready\n";
    const std::string out = outputOf("source deck.cir\n" + runs + "echo " + mark + commands);
    return out.substr(out.find(mark) + mark.size());
}

// The values in lines of the form "name = value".
std::vector<double> scalarsIn(const std::string& text) {
    std::vector<double> values;
    std::istringstream lines(text);
    // The last equals sign is the one that counts, since a printed expression may hold others. A
    // line without any is parsed from its start, and std::stod throws if no number is there.
    for (std::string line; std::getline(lines, line);) values.push_back(std::stod(line.substr(line.rfind('=') + 1)));
    return values;
}

TEST(Calculations, SignsAndBracketsSurviveTheShell) {
    // The vector x counts 0 to 9. The range [5,3] runs backwards, 5 4 3, and adding x[2] = 2 gives
    // 7 6 5. Reshaped to two rows of five, row 1 holds 5 to 9, of which element 2 is cleared.
    const std::string start = "let x = vector(10)\nlet n = 2\n";
    expectSessions({
        {start + "let y = x[5,3] + x[n]\necho $&y\n", "7 6 5\n"},
        {start + "let x[3] = 7\nlet y = x[2,4]\necho $&y\n", "2 7 4\n"},
        {start + "reshape x [2][5]\nlet x[1,2] = 0\nlet y = x[1]\necho $&y\n", "5 6 0 8 9\n"},
        {"let k = 0\nwhile k <= 3\necho $&k\nk = k + 1\nend\n", "0\n1\n2\n3\n"},
        {"define f(a) a*2\nprint f(3)\n", "f(3) = 6.000000e+00\n"},
        {"define f(c) c*2\nprint f(3)\n", "f(3) = 5.995850e+08\n"},
        {"set units = degrees\nprint ph(i)\n", "ph(i) = 9.000000e+01\n"},
    });
}

TEST(Calculations, LowPassResponse) {
    // The sweep has the five points 10, 100, 1k, 10k and 100k, so index 2 is 1 kHz. There wRC =
    // 6.2832, which gives -10 log10(1 + 39.48) = -16.07 dB and a phase of -atan(6.2832) = -1.413.
    // Two of the five points lie above 2k, hence the mean of 0.4.
    const std::string out = outputAfter("v1 1 0 dc 0 ac 1\nr1 1 2 1k\nc1 2 0 1u\n", "ac dec 1 10 100k\n",
                                        "print mean(mag(v(2)-1/(1+j(2*pi*frequency*1m))))\n"
                                        "print vdb(2)[2] vp(2)[2] ph(sqrt(v(2)))[2] mean(frequency gt 2k)\n");
    // Below the real axis, the square root takes the sign of the imaginary part into its larger, real, part.
    EXPECT_THAT(scalarsIn(out), ElementsAre(Lt(2e-13), DoubleNear(-16.0722, 1e-4), DoubleNear(-1.41297, 1e-4),
                                            DoubleNear(std::numbers::pi - 1.41297 / 2, 1e-4), 0.4));
}

TEST(Calculations, HarmonicsOfTwoSines) {
    const std::string out = outputAfter("v1 1 0 dc 0.5 sin(0.5 2 1k)\nv2 2 1 dc 0 sin(0 0.2 3k)\nr1 2 0 1k\n",
                                        "tran 1u 2m 0 1u\n", "fourier 1k v(2)\n");
    // One harmonic of 0.2 on a fundamental of 2 is a distortion of 10 percent.
    EXPECT_NEAR(std::stod(out.substr(out.find("THD:") + 4)), 10, 0.01);

    std::istringstream table(out.substr(out.find("-\n") + 2));
    for (const double expected : {0.5, 2.0, 0.0, 0.2}) {
        double row, frequency, magnitude, phase, normMagnitude, normPhase;
        ASSERT_TRUE(table >> row >> frequency >> magnitude >> phase >> normMagnitude >> normPhase) << out;
        EXPECT_NEAR(magnitude, expected, 1e-4) << out;
        // A harmonic of magnitude zero has only numerical noise for a phase, so it is not
        // compared.
        EXPECT_NEAR(expected == 0 ? 0 : phase, 0, 0.01) << out;
    }
}

TEST(Calculations, RampIsLinearizedAndCompared) {
    const std::string ramp = "v1 out 0 dc 0 pwl(0 0 100n 1)\nr1 out 0 1k\n";
    const std::string run = "tran 1n 100n\n";
    // Steps of 1n over 100n make 101 points with both ends. The mean of the comparison is the
    // share of points off the ramp, so 0 means none.
    EXPECT_THAT(scalarsIn(outputAfter(ramp, run, "linearize\nprint length(out) mean(mag(out-time/100n) gt 1e-5)\n")),
                ElementsAre(101, 0));
    EXPECT_THAT(outputAfter(ramp, run, "fourier 10meg out\n"), HasSubstr("Fourier analysis for out:"));
    // The two runs leave equal plots, so the first diff prints nothing. The let changes only the
    // later plot, tran2, and the second diff reports that one point.
    EXPECT_EQ(outputAfter(ramp, run + run, "diff tran1 tran2\nlet out[0] = out[0] + 1\ndiff tran1 tran2 v(out)\n"),
              "tran1.out[0] = 0.000000e+00    tran2.out[0] = 1.000000e+00\n");
}

}  // namespace
}  // namespace zarel::test
