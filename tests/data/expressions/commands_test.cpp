// The commands that compute with vectors: let, print, fourier, diff, linearize, transpose, setscale and cross.
#include <algorithm>
#include <sstream>

#include "data/commands/diff.h"
#include "data/commands/fourier.h"
#include "data/commands/let.h"
#include "data/commands/linearize.h"
#include "data/commands/print.h"
#include "data/commands/rearrange.h"
#include "data/expressions/workspace.h"
#include "shell/variables.h"
#include "support/capture.h"

namespace zarel::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

using Let = Workspace;
using Print = Workspace;
using Fourier = Workspace;
using Diff = Workspace;
using Linearize = Workspace;
using Rearrange = Workspace;

// The copy is made first, so the later writes to "m" must not show in it. Row 0 takes the first
// three of the nine values 1 to 9. In the last line the inner m[0][0] is already 1, so the 5 goes
// to m[1][1], the fifth element when rows are stored one after another.
TEST_F(Let, WritesBlocksAndLeavesCopiesAlone) {
    addReal("m", {0, 0, 0, 0, 0, 0}, {2, 3});
    for (const char* line : {"copy = m", "m[0] = vector(9)+1", "m[1,2] = 6", "m [1] [m[0][0]] = 5"}) {
        EXPECT_EQ(run(com_let, line).err, "") << line;
    }
    EXPECT_THAT(reals("m"), ElementsAre(1, 2, 3, 0, 5, 6));
    EXPECT_THAT(reals("copy[1]"), ElementsAre(0, 0, 0));
}

TEST_F(Let, ChangesAnElementInPlace) {
    const VectorRef x = addReal("x", {1, 2, 3});
    x->details.edit().lowerLimit = 1;
    // The address is kept to show that assigning one element writes into the existing storage. The
    // new element is 2 + 1 + 1 = 4, and the lower limit set above must be gone afterwards.
    const double* storage = x->data.real().data();
    run(com_let, "x[2] = x[1] + x[0] + 1");
    EXPECT_THAT(x->data.real(), ElementsAre(1, 2, 4));
    EXPECT_EQ(x->data.real().data(), storage);
    EXPECT_FALSE(x->details->lowerLimit);
}

TEST_F(Let, RefusesWithoutAssigning) {
    addReal("x", {1, 2, 3});
    // No row resets "x", so the final check of its values covers the whole table. A scalar is not
    // spread over three elements, and an index beyond the range of int is reported as the largest
    // int.
    const std::pair<std::string, std::string> cases[]{
        {"x", "Error: bad let syntax\n"},
        {"= 1", "Error: bad variable name \n"},
        {"All = 1", "Error: bad variable name All\n"},
        {"a@b = 1", "Error: bad variable name a@b\n"},
        {"x =", "Warning: NULL arithmetic expression\n"},
        {"x[ ] = 1", "Warning: NULL arithmetic expression\n"},
        {"x = (", "Syntax error: expression not understood.\n"},
        {"x = 1", "left-hand expression is too small (need 3)\n"},
        {"x = j(x)", "Types of vectors are not the same (real vs. complex)\n"},
        {"x[3] = 1", "Error: bad index 3\n"},
        {"x[1][0] = 1", "Error: bad index 0\n"},
        {"x[1e30] = 1", "Error: bad index 2147483647\n"},
        {"x[x] = 1", "Error: index is not a scalar.\n"},
        {"y[0] = 1", "Can't assign into a subindex of a new vector\n"},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(run(com_let, line).err, expected) << line;
    // These two messages go to standard output itself, so they need a capture of their own. The
    // lambda ends that capture before the expectations run.
    const std::string onStandardOutput = [] {
        const Capture out(stdout);
        com_let({"x[-1] = 0"});
        com_let({"x[1 = 0"});
        return out.text();
    }();
    EXPECT_EQ(onStandardOutput, "negative index (-1) is not allowed\nsyntax error specifying index\n");
    EXPECT_THAT(reals("all"), ElementsAre(1, 2, 3));
}

TEST_F(Print, LineForm) {
    const std::string old = currentPlot()->shortName;
    addReal("X", {1, 2, 3, 4, 5});
    // A negative number gives up one decimal, so that both parts stay 12 characters wide. The
    // vector defined as "X" is printed as "x".
    EXPECT_EQ(run(com_print, "(1,-2) X[1]").out, "(1,-2) = 1.000000e+00,-2.00000e+00\nx[1] = 2.000000e+00\n");
    EXPECT_EQ(run(com_print, "line x").out,
              "x = (  1.000000e+00\t2.000000e+00\t3.000000e+00\t4.000000e+00\n\t5.000000e+00\t)\n");

    addReal("k", {3});
    // The new plot becomes the current one. Once the printed vectors come from different plots,
    // each name carries its plot as a prefix, even that of the constant 1, which counts as part of
    // the current plot.
    const std::string now = newPlot()->shortName;
    EXPECT_EQ(run(com_print, old + ".k 1").out, old + ".k = 3.000000e+00\n" + now + ".1 = 1.000000e+00\n");
}

TEST_F(Print, ColumnsThatDoNotFitStartANewGroupBehindTheScale) {
    const PlotRef plot = newPlot("Sweep", "abcd");
    plot->date = "today";
    plot->hasReference = true;
    addReal("t", {0, 1});
    add("z", std::vector<Complex>{{1, -2}});
    // The rule is 40 wide although 30 is asked for. The index takes 8 characters and each real
    // column 16, which fills the 40 with "t" and "t*2". The complex "z" needs 32, so it moves to a
    // second group, where the index and the scale "t" are repeated. Its missing second value
    // leaves only tabs.
    cp_vset("width", 30);
    const Printed printed = run(com_print, "t*2 z");
    // Removed right after the run, so that the narrow width does not reach later prints.
    cp_remvar("width");

    const std::string rule = std::string(40, '-') + "\n";
    const std::string header = std::string(18, ' ') + "abcd\n" + std::string(18, ' ') + "Sweep  today\n" + rule;
    EXPECT_EQ(printed.out, header + "Index   t               t*2             \n" + rule +
                               "0\t0.000000e+00\t0.000000e+00\t\n1\t1.000000e+00\t2.000000e+00\t\n\f\n" + header +
                               "Index   t               z                               \n" + rule +
                               "0\t0.000000e+00\t1.000000e+00,\t-2.000000e+00\t\n1\t1.000000e+00\t\t\t\t\t\n");
}

TEST_F(Print, LongTablesAreCutIntoPages) {
    // Counts the table rows on each page: a row starts with its index digit, and a form feed alone
    // on a line opens the next page.
    const auto rowsPerPage = [](const std::string& text) {
        std::vector<int> rows{0};
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line == "\f") rows.push_back(0);
            if (isDigit(line.front())) ++rows.back();
        }
        return rows;
    };
    // The first page holds 55 rows and the later ones 58, which leaves 200 - 55 - 58 - 58 = 29 for
    // the last.
    EXPECT_THAT(rowsPerPage(run(com_print, "vector(200)").out), ElementsAre(55, 58, 58, 29));
    // Exactly one full page must not be followed by an empty one.
    EXPECT_THAT(rowsPerPage(run(com_print, "vector(55)").out), ElementsAre(55));
    cp_vset("nobreak", true);
    EXPECT_THAT(rowsPerPage(run(com_print, "vector(200)").out), ElementsAre(200));
    cp_remvar("nobreak");
}

TEST_F(Print, TellsWhenAnExpressionFailed) {
    const Capture out(cp_outputstream), err(cp_errorstream);
    EXPECT_TRUE(ft_print({"1"}));
    // The failed first expression makes the result false, yet the 2 after it is still printed.
    EXPECT_FALSE(ft_print({"1/0", "2"}));
    EXPECT_FALSE(ft_print({"nosuch"}));
    EXPECT_EQ(out.text(), "1 = 1.000000e+00\n2 = 2.000000e+00\n");
}

TEST_F(Fourier, TransformGivesAmplitudesAndPhasesAgainstASine) {
    std::vector<double> samples;
    for (int k = 0; k < 200; ++k) {
        const double angle = twoPi * k / 200;
        samples.push_back(-0.5 + 2 * std::sin(angle) + 0.2 * std::cos(3 * angle));
    }
    const auto [rows, distortion] = four_transform(samples, 5, 1e3);
    // Row 0 holds the mean. The cosine at three times the base frequency is a sine shifted by 90
    // degrees, and its amplitude relative to the first harmonic is 0.2 / 2 = 0.1, which makes the
    // distortion 10 percent.
    EXPECT_THAT((std::vector{rows[0].magnitude, rows[1].magnitude, rows[1].phase, rows[2].magnitude, rows[3].frequency,
                             rows[3].normMagnitude, rows[3].phase, distortion}),
                near({-0.5, 2, 0, 0, 3e3, 0.1, 90, 10}, 1e-9));
}

TEST_F(Fourier, AnalysesTheLastPeriod) {
    // At 1 Hz the last period runs from 1 to 2, so the 99 at time 0 must have no influence. The
    // four grid points are 1, 3, 5 and 3: mean 3, amplitude 2, and a phase of -90 because the
    // curve starts at its lowest point.
    addReal("time", {0, 1, 1.25, 1.5, 1.75, 2});
    addReal("y", {99, 1, 3, 5, 3, 1});
    cp_vset("nfreqs", 2);
    cp_vset("fourgridsize", 4);
    // The complex vector and the scalar of the wrong length are reported and passed over, and "y"
    // is still analysed.
    const Printed printed = run(com_fourier, "1Hz j(y) 1 y");
    cp_remvar("nfreqs");
    cp_remvar("fourgridsize");
    EXPECT_EQ(printed.err, "Error: j(y) isn't real!\nError: lengths don't match: 1, 6\n");
    EXPECT_EQ(printed.out,
              "Fourier analysis for y:\n"
              "  No. Harmonics: 2, THD: 0 %, Gridsize: 4, Interpolation Degree: 1\n\n"
              "Harmonic Frequency   Magnitude   Phase       Norm. Mag   Norm. Phase\n"
              "-------- ---------   ---------   -----       ---------   -----------\n"
              " 0       0           3           0           0           0          \n"
              " 1       1           2           -90         1           0          \n\n");
}

TEST_F(Fourier, NeedsOnePeriodUpToRounding) {
    // The span falls short of one second by 1e-9, which passes as rounding. At 0.9999 Hz a period
    // lasts about 1.0001 seconds, and that is refused.
    addReal("time", {0, 0.5, 1 - 1e-9});
    const Capture out(cp_outputstream), err(cp_errorstream);
    EXPECT_TRUE(ft_fourier({"1", "time"}));
    EXPECT_FALSE(ft_fourier({"0.9999", "time"}));
    EXPECT_FALSE(ft_fourier({"-1", "time"}));
    EXPECT_EQ(err.text(), "Error: wavelength longer than time span\nError: bad fund freq -1\n");
}

TEST_F(Diff, ReportsWhatExceedsTheTolerances) {
    const std::string a = currentPlot()->shortName;
    // The voltage "1" pairs with "V(1)" in the other plot. Its first pair differs by 5e-7 and
    // passes, the second differs by 2e-6 and is reported, and 1000 against 1000.9 passes because
    // the tolerance grows with the value. The fourth element has no partner, so only the lengths
    // are reported.
    addReal("1", {1e-4, 1e-4, 1000})->type = VectorType::Voltage;
    // The same difference of 5e-7 is reported here, since "out" is not a voltage. Two NANs or two
    // equal infinities count as the same, but either one against a number is a difference.
    addReal("out", {1e-4, NAN, NAN, INFINITY, INFINITY});
    add("z", std::vector<Complex>{{1, 2}});
    // A real and a complex vector do not pair even under one name, so "lone" is reported from both
    // sides.
    addReal("lone", {1});
    const std::string b = newPlot()->shortName;
    addReal("V(1)", {1.005e-4, 1.02e-4, 1000.9, 0})->type = VectorType::Voltage;
    addReal("out", {1.005e-4, NAN, 1, INFINITY, 1});
    add("z", std::vector<Complex>{{1, 3}});
    add("lone", std::vector<Complex>{1});

    const auto line = [&](std::string_view name, int i, double x, std::string_view partner, double y) {
        return txt_format("%s.%s[%d] = %-15e %s.%s[%d] = %e\n", a, name, i, x, b, partner, i, y);
    };
    const std::string outLines =
        line("out", 0, 1e-4, "out", 1.005e-4) + line("out", 2, NAN, "out", 1) + line("out", 4, INFINITY, "out", 1);
    const Printed all = run(com_diff, a + " " + b);
    EXPECT_EQ(all.out, a + ".z[0] = 1.000000e+00, 2.000000e+00 " + b + ".z[0] = 1.000000e+00, 3.000000e+00\n" +
                           outLines + line("1", 1, 1e-4, "V(1)", 1.02e-4) +
                           txt_format(">>> 1 is 3 long in %s and 4 long in %s\n", a, b));
    EXPECT_EQ(all.err, txt_format(">>> real vector lone in %s not in %s, or of wrong type\n"
                                  ">>> complex vector lone in %s not in %s, or of wrong type\n",
                                  a, b, b, a));

    // Naming vectors limits the differences to "out", also when it is written as v(out), but the
    // vectors without a partner are still listed.
    const Printed named = run(com_diff, a + " " + b + " v(out) nosuch");
    EXPECT_EQ(named.out, outLines);
    EXPECT_EQ(named.err, all.err + "Error: no such vector nosuch\n");
    EXPECT_EQ(run(com_diff, a + " nosuch").err, "Error: no such plot nosuch\n");
    EXPECT_EQ(run(com_diff, "").err, "Error: plot names not given.\n");
}

TEST_F(Linearize, ResamplesAtThePrintStepIntoANewPlot) {
    EXPECT_EQ(run(com_linearize, "").err, "Error: can't get transient parameters from circuit\n");
    // Stands in for a circuit that gives start 0, stop 1 and step 0.3. The next call then gets
    // past the missing parameters and fails on the kind of plot instead.
    const ScopedValue hook(dataHooks.transientSpan, [] { return std::optional(TransientSpan{0, 1, 0.3}); });
    addReal("x", {1, 2});
    EXPECT_EQ(run(com_linearize, "").err, "Error: plot must be a transient analysis\n");

    const PlotRef old = newPlot("Transient Analysis");
    addReal("time", {0, 0.5, 1});
    addReal("out", {0, 5, 0});
    addReal("k", {1});
    const std::pair<std::string, std::string> cases[]{{"", "Warning: k is too short\n"},
                                                      {"all", "Warning: k is too short\n"},
                                                      {"xyz v(out)", "Error: no such vector xyz\n"}};
    for (const auto& [words, errors] : cases) {
        // Each run leaves its new plot current, so the source plot has to be chosen again.
        setCurrentPlot(old);
        EXPECT_EQ(run(com_linearize, words).err, errors);
        EXPECT_THAT(currentPlot()->shortName, StartsWith("tran"));
        EXPECT_EQ(currentPlot()->longName, "Transient Analysis (linearized)");
        // The two are "time" and "out"; "k" has a single value and cannot be interpolated.
        EXPECT_EQ(currentPlot()->vectors.size(), 2);
        EXPECT_THAT(currentPlot()->scale()->data.real(), near({0, 0.3, 0.6, 0.9}, 1e-15));
        // "out" rises by 10 per second up to 0.5 and then falls at the same rate: 3 at 0.3, 4 at
        // 0.6 and 1 at 0.9. A further step would land at 1.2, beyond the stop.
        EXPECT_THAT(reals("out"), near({0, 3, 4, 1}, 1e-14));
    }
}

TEST_F(Rearrange, TransposeAndSetscale) {
    addReal("t", {0, 1});
    addReal("m", {1, 2, 3, 4, 5, 6}, {2, 3});
    // The unknown name does not keep the quoted "m" after it from being transposed. Its 2 rows of
    // 3 become 3 rows of 2, so the columns 1,4 then 2,5 then 3,6 follow one another.
    EXPECT_EQ(run(com_transpose, "xyz \"m\"").err, "Error: no such vector as xyz.\n");
    EXPECT_THAT(reals("m"), ElementsAre(1, 4, 2, 5, 3, 6));
    run(com_setscale, "m");
    // Without a name the command shows the current scale, here with its transposed dimensions.
    EXPECT_THAT(run(com_setscale, "").out, HasSubstr("dims = [3,2] [default scale]"));
}

TEST_F(Rearrange, CrossTakesOneElementOfEachVector) {
    // The index 1.7 is cut to 1, not rounded. Element 1 of 5,6,7 is 6, the scalar 9 has no such
    // element and gives 0, and the last vector gives the imaginary unit.
    run(com_cross, "c 1.7 vector(3)+5 9 j(vector(2))");
    EXPECT_THAT(valueOf("c").data.complex(), ElementsAre(6.0, 0.0, Complex(0, 1)));
    EXPECT_EQ(currentPlot()->scale(), nullptr);

    for (const char* refused : {"c 0 (1", "c 0 1/0", "c -1 1", "c x 1"}) EXPECT_NE(run(com_cross, refused).err, "");
    // Reads the old "c" while making the new one. The result 6 also shows that the refused lines
    // above left "c" as it was.
    run(com_cross, "c 0 re(c)");
    EXPECT_THAT(valueOf("all").data.real(), ElementsAre(6));
}

}  // namespace
}  // namespace zarel::test
