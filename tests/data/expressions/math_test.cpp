// The values of the functions and operators, against the standard library and closed forms.
#include <cstdlib>
#include <set>

#include "data/expressions/interpolation.h"
#include "data/expressions/workspace.h"
#include "shell/settings.h"
#include "shell/variables.h"
#include "support/capture.h"

namespace zarel::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using Math = Workspace;

// Crosses seven values with themselves and drops the origin, which gives 48 points. They include
// both axes, so negative reals with a zero imaginary part, where logarithms and roots have their
// branch cut, are covered too.
std::vector<Complex> samplePoints() {
    std::vector<Complex> points;
    for (const double a : {-3.0, -1.0, -0.25, 0.0, 0.25, 1.0, 3.0}) {
        for (const double b : {-3.0, -1.0, -0.25, 0.0, 0.25, 1.0, 3.0}) {
            // At the origin log, ln, db and division by w have no finite value to compare with, so
            // the point stays out.
            if (a != 0 || b != 0) points.emplace_back(a, b);
        }
    }
    return points;
}

// The tolerance is absolute up to magnitude 1 and relative above it: an expected 0.001 allows
// 1e-12, an expected 1000 allows 1e-9. A NaN in the value makes the comparison false, so it counts
// as a disagreement.
bool agree(Complex value, Complex expected) {
    return std::abs(value - expected) <= 1e-12 * std::max(1.0, std::abs(expected));
}

TEST_F(Math, ComplexArithmeticAgreesWithTheStandardLibrary) {
    // The two vectors list all ordered pairs of sample points, 48 * 48 = 2304 elements, so that
    // one evaluation of an expression covers all the pairs. Element i of any result belongs to
    // zs[i] and ws[i].
    std::vector<Complex> zs, ws;
    for (const Complex z : samplePoints()) {
        for (const Complex w : samplePoints()) {
            zs.push_back(z);
            ws.push_back(w);
        }
    }
    add("z", zs);
    add("w", ws);
    // Each expression is paired with a lambda that computes the same element from the standard
    // library. The square root is tested through its square because the language picks another
    // sign than std::sqrt for some inputs, as the test of the signs below shows. In the
    // expressions log has base 10 and ln is natural. The comma joins a real and an imaginary part
    // into one number.
    const std::pair<std::string, Complex (*)(Complex, Complex)> cases[]{
        {"mag(z)", [](Complex z, Complex) { return Complex(std::abs(z)); }},
        {"ph(z)", [](Complex z, Complex) { return Complex(std::arg(z)); }},
        {"db(z)", [](Complex z, Complex) { return Complex(10 * std::log10(std::norm(z))); }},
        {"j(z)", [](Complex z, Complex) { return z * Complex(0, 1); }},
        {"re(z),im(w)", [](Complex z, Complex w) { return Complex(z.real(), w.imag()); }},
        {"log(z)", [](Complex z, Complex) { return std::log10(z); }},
        {"ln(z)", [](Complex z, Complex) { return std::log(z); }},
        {"exp(z)", [](Complex z, Complex) { return std::exp(z); }},
        {"sqrt(z)*sqrt(z)", [](Complex z, Complex) { return z; }},
        {"sin(z)", [](Complex z, Complex) { return std::sin(z); }},
        {"cos(z)", [](Complex z, Complex) { return std::cos(z); }},
        {"tan(z)", [](Complex z, Complex) { return std::tan(z); }},
        {"-z+w", [](Complex z, Complex w) { return w - z; }},
        {"re(z)-w", [](Complex z, Complex w) { return z.real() - w; }},
        {"z*w", [](Complex z, Complex w) { return z * w; }},
        {"z/w", [](Complex z, Complex w) { return z / w; }},
        {"z^w", [](Complex z, Complex w) { return std::pow(z, w); }},
        {"z^re(w)", [](Complex z, Complex w) { return std::pow(z, w.real()); }},
    };
    for (const auto& [text, expected] : cases) {
        const Samples result = valueOf(text).data;
        // The size has to be checked before the loop, since at(i) relies on it. The ASSERT forms
        // leave the test at the first mismatch, which avoids thousands of messages for one wrong
        // function.
        ASSERT_EQ(result.size(), zs.size()) << text;
        for (std::size_t i = 0; i < zs.size(); ++i) {
            ASSERT_PRED2(agree, result.at(i), expected(zs[i], ws[i])) << text << " at " << zs[i] << ws[i];
        }
    }
}

// Writing x as (x,0) gives the same number in complex form, so a function that treats real and
// complex data separately must give equal answers for both. For example mag(-3) and mag(-3,0) must
// both be 3.
TEST_F(Math, ARealAgreesWithItsComplexForm) {
    for (const std::string function : {"mag", "ph", "j", "re", "im", "pos", "db", "log", "ln", "exp", "sqrt", "sin",
                                       "cos", "tan", "atan", "norm", "mean", "not "}) {
        // A negative real is refused by db, log and ln, so these three get 1 in place of -3. The
        // blank at the end of "not " is part of the operator's text and keeps the word apart from
        // the bracket.
        const bool needsPositive = function == "db" || function == "log" || function == "ln";
        for (const std::string x : {"0.25", "3", needsPositive ? "1" : "-3"}) {
            EXPECT_PRED2(agree, valueOf(function + "(" + x + ")").data.at(0),
                         valueOf(function + "(" + x + ",0)").data.at(0))
                << function << " of " << x;
        }
    }
}

TEST_F(Math, SpecialValues) {
    // Gives norm and mean simple answers: norm(u) divides by the largest magnitude, 4, and keeps
    // the signs, while mean(u*3) is (3 - 12 + 6) / 3 = -1. The single negative element also makes
    // sqrt(u) complex as a whole, with imaginary parts 0, 2, 0.
    addReal("u", {1, -4, 2});
    // The comparison is exact, so the cases have results that a double can hold. The remainder
    // works on each part: the imaginary part of (7,9) % (4,5) is 9 mod 5 = 4. The comma adds the
    // imaginary part of its right side to the real part of the left, so (1,2),(10,20) has the real
    // part 1 + 20 = 21. vector(-2.7) takes the magnitude and cuts it to 2, which leaves the
    // elements 0 and 1.
    const std::pair<std::string, std::vector<double>> cases[]{
        {"(0,0)^0", {1}},
        {"(0,0)^(2,1)", {0}},
        {"(-8)^2", {64}},
        {"im(sqrt(-(4,0)))", {2}},
        {"im(sqrt(u))", {0, 2, 0}},
        {"log(0)", {-INFINITY}},
        {"(1,2) = (1,3)", {0}},
        {"(2,0) > 1", {1}},
        {"(2,1) > (1,2)", {0}},
        {"not (1,0)", {0}},
        {"im((7,9) % (4,5))", {4}},
        {"(1,2),(10,20)", {21}},
        {"norm(u)", {0.25, -1, 0.5}},
        {"mean(u*3)", {-1}},
        {"length(u)", {3}},
        {"vector(-2.7)", {0, 1}},
        {"unitvec(0)", {1}},
        {"rnd(0.5)", {0}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(reals(text), expected) << text;
}

TEST_F(Math, ComplexRelationsAndLogicLookAtBothParts) {
    // The operator <> is not the opposite of =: (1,2) and (1,3) are neither equal nor unequal,
    // because only one part differs. When both imaginary parts are 0, the real parts decide. A
    // complex & needs all four parts to be nonzero, so 1 & (1,1) is 0, as a real brings an
    // imaginary part of 0. A complex | needs a nonzero real part and a nonzero imaginary part,
    // from either side: (1,0) | (0,1) holds, (1,0) | (2,0) doesn't.
    const std::pair<std::string, double> cases[]{
        {"(1,2) <> (1,3)", 0}, {"(1,2) <> (2,3)", 1}, {"(1,2) <> (1,2)", 0}, {"(1,0) <> (2,0)", 1},
        {"(1,2) = (1,2)", 1},  {"2 <> 3", 1},         {"(1,1) & (2,3)", 1},  {"1 & (1,1)", 0},
        {"(1,0) & (0,1)", 0},  {"(1,2) & (3,0)", 0},  {"2 & 3", 1},          {"(1,0) | (0,1)", 1},
        {"(0,0) | (1,1)", 1},  {"(1,0) | (2,0)", 0},  {"(0,1) | (0,2)", 0},  {"0 | 3", 1},
    };
    for (const auto& [text, expected] : cases) EXPECT_THAT(reals(text), ElementsAre(expected)) << text;
}

TEST_F(Math, ComplexSquareRootsTakeTheSignOfTheImaginaryPartInTheirLargerPart) {
    // The principal root of 3-4j is 2-1j, but the expected one is -2+1j: the larger part carries
    // the minus sign. Both square to 3-4j. Where the parts tie, as for (0,-2), the real part takes
    // the sign.
    const std::pair<std::string, Complex> cases[]{
        {"sqrt(0,-2)", {-1, 1}},  {"sqrt(0,2)", {1, 1}},  {"sqrt(3,-4)", {-2, 1}}, {"sqrt(3,4)", {2, 1}},
        {"sqrt(-3,-4)", {1, -2}}, {"sqrt(-3,4)", {1, 2}}, {"sqrt(-4,0)", {0, 2}},  {"sqrt(4,0)", {2, 0}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_THAT(valueOf(text).data.complex(), ElementsAre(expected)) << text;
    }
}

TEST_F(Math, ArgumentsOutsideTheDomainAreRefused) {
    // One bad element is enough to refuse a whole vector: vector(2) holds 0 and 1, and the 0 has
    // no decibel value. The remainder refuses a zero on the left as well, and (5,5) % 3 fails
    // because the imaginary part of 3 is 0. A negative base is refused for the power 1/3, though
    // (-8)^2 is fine. The 3e9 cases exceed the largest 32-bit int, 2147483647, and rnd checks the
    // imaginary part for this too.
    const std::pair<std::string, std::string> cases[]{
        {"db(vector(2))", "db"}, {"db(-1)", "db"},          {"db(0,0)", "db"},
        {"log(-1)", "log"},      {"ln(-1)", "ln"},          {"1/0", "divide"},
        {"1/(0,0)", "divide"},   {"0 % 3", "mod"},          {"(5,5) % 3", "mod"},
        {"(-8)^(1/3)", "power"}, {"(0,0)^(-1)", "power"},   {"rnd(3e9)", "rnd"},
        {"rnd(1,3e9)", "rnd"},   {"vector(3e9)", "vector"}, {"unitvec(0*1e999)", "unitvec"},
    };
    for (const auto& [text, label] : cases) {
        EXPECT_EQ(errorsOf(text), "Error: argument out of range for " + label + "\n") << text;
    }
    // A zero vector has no largest magnitude to divide by, and this case has a message of its own.
    EXPECT_EQ(errorsOf("norm(0)"), "Error: can't normalize a 0 vector\n");
}

TEST_F(Math, AnglesFollowTheUnits) {
    // The setting is shared by the whole process, so the change has to end with this scope.
    // Otherwise later tests would take their radians for degrees.
    const ScopedValue degrees(settings.degrees, true);
    const std::pair<std::string, double> cases[]{{"sin(30)", 0.5}, {"cos(60)", 0.5}, {"tan(45)", 1},
                                                 {"atan(1)", 45},  {"ph(0,1)", 90},  {"ph(-1)", 180}};
    // A tolerance is needed here because 30 degrees in radians is a multiple of pi, which a double
    // only approximates.
    for (const auto& [text, expected] : cases) EXPECT_THAT(reals(text), near({expected}, 1e-12)) << text;
}

TEST_F(Math, RandomNumbersCoverTheirRangeAndRepeatWithTheSeed) {
    std::srand(17);
    // The argument 4.5 is cut to 4, so the draws lie in 0 to 3. With 200 draws, missing one of the
    // four values is practically impossible. The set sorts the draws and removes repeats, which
    // makes the check independent of their order.
    const std::vector<double> drawn = reals("rnd(unitvec(200)*4.5)");
    EXPECT_THAT(std::set(drawn.begin(), drawn.end()), ElementsAre(0, 1, 2, 3));
    // Starting again from the same seed must replay the sequence exactly, which requires rnd to
    // draw from the generator that std::srand controls.
    std::srand(17);
    EXPECT_EQ(reals("rnd(unitvec(200)*4.5)"), drawn);
}

// Takes the vector by value, so it reverses its own copy and the caller's data stay as they are.
std::vector<double> reversedIf(bool reverse, std::vector<double> values) {
    if (reverse) std::ranges::reverse(values);
    return values;
}

TEST(Interpolation, FollowsEverySegmentInEitherDirectionOfEitherScale) {
    for (const bool oldFalls : {false, true}) {
        for (const bool newFalls : {false, true}) {
            // The data zigzag between 0 and 10, so the slope changes at each point and a wrong
            // segment would show: the place 0.5 gives 5 and the place 1.5 gives 5 on the way down.
            // Reversing values and old scale together describes the same curve, so the results
            // change their order only with the new scale.
            EXPECT_EQ(ft_interpolate(reversedIf(oldFalls, {0, 10, 0, 10}), reversedIf(oldFalls, {0, 1, 2, 3}),
                                     reversedIf(newFalls, {0, 0.5, 1, 1.5, 2, 2.5, 3}), 1),
                      reversedIf(newFalls, {0, 5, 10, 5, 0, 5, 10}));
        }
    }
    // Places beyond the last point get the last value, 30, and the line isn't continued past it.
    const std::vector<double> two{0, 30};
    EXPECT_EQ(ft_interpolate(two, two, std::vector<double>{15, 30, 40, 50}, 1), (std::vector<double>{15, 30, 30, 30}));
}

// A polynomial of degree 3 through four points of a cubic is that cubic, so the fit has to match
// up to rounding wherever its windows lie.
TEST(Interpolation, ReproducesALargeCubicOnUnevenPoints) {
    const auto cubic = [](double x) { return 1e12 * (x * x * x - 20 * x); };
    std::vector<double> x, y, places, expected;
    for (int i = 0; i < 50; ++i) {
        // emplace_back returns a reference to the new element, so the point is stored and passed
        // to the cubic in one step. The sine shifts each point by at most 0.07 against a step of
        // 0.2, so neighbours stay at least 0.06 apart and the scale keeps rising. The places end
        // at 9.31, inside the scale.
        y.push_back(cubic(x.emplace_back(0.2 * i + 0.07 * std::sin(i * i))));
        expected.push_back(cubic(places.emplace_back(0.19 * i)));
    }
    // The last value is about 7.6e14, so the allowed error is about 760, small against the data
    // although large as a plain number.
    EXPECT_THAT(ft_interpolate(y, x, places, 3).value(), near(expected, 1e-12 * y.back()));
}

TEST(Interpolation, LowersTheDegreeOnlyForAWindowThatFails) {
    // The scale repeats 0, so no parabola fits the first window, {0, 0, 1}. There the degree drops
    // to 1 and the place 0.5 gives 0.5 instead of 0.25. The other places have windows of distinct
    // points and keep the exact squares 2.25 and 6.25.
    const std::vector<double> x{0, 0, 1, 2, 3}, y{0, 0, 1, 4, 9}, places{0.5, 1.5, 2.5};
    EXPECT_THAT(ft_interpolate(y, x, places, 2).value(), near({0.5, 2.25, 6.25}, 1e-14));

    const Capture err(cp_errorstream);
    // At degree 1 the window {0, 0} has no line through it, and the call returns no value. Degree
    // 5 would need six points, but there are five.
    EXPECT_FALSE(ft_interpolate(y, x, places, 1));
    EXPECT_FALSE(ft_interpolate(y, x, places, 5));
    EXPECT_EQ(err.text(), "ft_interpolate: Internal Error.\nError: degree is 5, can't interpolate.\n");
}

TEST_F(Math, InterpolateCarriesAVectorOntoTheCurrentScale) {
    // The name has to be saved before newPlot makes another plot current, because the expressions
    // below reach the old vectors through it.
    const std::string old = currentPlot()->shortName;
    addReal("t", {0, 1, 2, 3});
    addReal("y", {0, 1, 4, 9});
    newPlot();
    addReal("t", {0.5, 2.5});
    // By default the places are joined by lines: 2.5 lies halfway between the values 4 and 9,
    // which gives 6.5. With polydegree 2 the same place gives the true square, 6.25.
    EXPECT_THAT(reals("interpolate(" + old + ".y)"), ElementsAre(0.5, 6.5));
    cp_vset("polydegree", 2);
    EXPECT_THAT(reals("interpolate(" + old + ".y)"), near({0.25, 6.25}, 1e-14));
    // Shell variables outlive the fixture's plots, so the test has to remove its own.
    cp_remvar("polydegree");

    EXPECT_EQ(errorsOf("interpolate(1)"), "Error: lengths don't match\n");
    // The values 0, 2, 1 rise and then fall, so this scale has no direction that the interpolation
    // could follow.
    currentPlot()->setScale(addReal("folded", {0, 2, 1}));
    EXPECT_EQ(errorsOf("interpolate(" + old + ".y)"), "Error: new scale not monotonic\n");
}

TEST_F(Math, DerivKeepsItsDigitsOnSmallStepsFarFromZero) {
    std::vector<double> time;
    // The steps are 1e-8 at an offset of 1, where neighbouring doubles are about 2e-16 apart. The
    // square of a step is 1e-16, so a fit on the raw times would lose it. The digits survive only
    // if the fit works with differences from a nearby point.
    for (int i = 0; i < 100; ++i) time.push_back(1 + i * 1e-8);
    addReal("time", time);
    // This is the derivative of ((time-1)/1e-8)^2 in closed form. Its last value is about 2e10, so
    // the tolerance below is about 20.
    const std::vector<double> expected = reals("2*(time-1)/1e-16");
    EXPECT_THAT(reals("deriv(((time-1)/1e-8)^2)"), near(expected, 1e-9 * expected.back()));
    EXPECT_THAT(reals("deriv(time*2)"), Each(testing::DoubleNear(2, 1e-9)));
    // The second argument becomes the imaginary part, which must be differentiated as well as the
    // real part.
    EXPECT_THAT(reals("im(deriv(time,2*time))"), Each(testing::DoubleNear(2, 1e-9)));
}

TEST_F(Math, DerivWorksInBlocksOfTheFirstSizeWithCentredWindows) {
    addReal("t", {0, 1, 2, 3, 4});
    addReal("m", {0, 1, 4, 9, 16, 5, 4, 3, 2, 1}, {5, 2});
    // The first size, 5, cuts m into 0, 1, 4, 9, 16 with the slopes 2t, and 5, 4, 3, 2, 1 with the
    // slope -1. A window that crossed the border would mix the jump from 16 to 5 into both.
    EXPECT_THAT(reals("deriv(m)"), near({0, 2, 4, 6, 8, -1, -1, -1, -1, -1}, 1e-13));
    addReal("wide", {0, 1, 4, 9, 16, 5, 4, 3, 2, 1}, {2, 5});
    // Blocks of two points allow only a line, so both points share its slope. For the third pair
    // this is 5 - 16 = -11.
    EXPECT_THAT(reals("deriv(wide)"), near({1, 1, 5, 5, -11, -11, -1, -1, -1, -1}, 1e-13));
    // A parabola through three centred points gives (8 - 0) / 2 = 4 at t = 1, where the true slope
    // is 3. The ends use the nearest full window from one side, hence -2 and 46. These values tell
    // centred windows from shifted ones.
    EXPECT_THAT(reals("deriv(t^3)"), near({-2, 4, 13, 28, 46}, 1e-13));
    EXPECT_THAT(reals("deriv(3*t[0,1])"), ElementsAre(3, 3));
    EXPECT_THAT(reals("deriv(7)"), ElementsAre(0));
    EXPECT_EQ(errorsOf("deriv(vector(6))"), "Error: lengths don't match\n");

    cp_vset("dpolydegree", 0);
    // With degree 0 each slope is the difference from the point before: 1 - 0, 4 - 1, 9 - 4, 16 -
    // 9. The first point has none before it and repeats the next slope.
    EXPECT_THAT(reals("deriv(t^2)"), ElementsAre(1, 1, 3, 5, 7));
    cp_remvar("dpolydegree");
}

}  // namespace
}  // namespace zarel::test
