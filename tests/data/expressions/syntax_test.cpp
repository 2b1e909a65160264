// The grammar, the names and the user-defined functions of the expression language.
#include <random>

#include "data/expressions/evaluator.h"
#include "data/expressions/parser.h"
#include "data/expressions/user_functions.h"
#include "data/expressions/workspace.h"
#include "support/capture.h"

namespace zarel::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// A count of zero or less gives an empty string.
std::string repeated(std::string_view text, int times) {
    std::string result;
    while (times-- > 0) result += text;
    return result;
}

struct Syntax : Workspace {
    Syntax() {
        // This vector has to come first, because the first vector added becomes the scale of the
        // plot. Each x is its time plus 10, so a result shows which element was picked. The matrix
        // m has three rows of two, and n has one element, so it can serve as an index.
        addReal("time", {0, 1, 2, 3, 4, 5});
        addReal("x", {10, 11, 12, 13, 14, 15});
        addReal("m", {1, 2, 3, 4, 5, 6}, {3, 2});
        addReal("n", {2});
    }
};

TEST_F(Syntax, OperatorsBindAndSelectAsDocumented) {
    // Powers group from the right, 2^(3^2) = 512, and a leading minus binds before them, so -2^2
    // is 4. The remainder cuts its operands to whole numbers: 1e15 % 7.9 is 1e15 mod 7 = 6. Single
    // brackets select by position and double ones by the value of the scale, so x[[4.5,2]] gives
    // the elements at the times 4, 3 and 2, in falling order. A shorter operand repeats its last
    // element: m[0] is 1, 2, and x + m[0] continues with 12 + 2.
    const std::pair<std::string, std::vector<double>> cases[]{
        {"2^3^2", {512}},
        {"-2^2", {4}},
        {"8/4/2", {1}},
        {"2+3*4-1", {13}},
        {"2 * -n", {-4}},
        {"5 -n", {3}},
        {"1 or 0 and 0", {1}},
        {"not 1 = 0", {1}},
        {"~-1", {0}},
        {"-7 % 3", {1}},
        {"1e15 % 7.9", {6}},
        {"1 < = 1", {1}},
        {"1 > < 2", {1}},
        {"2 ge 3 | 2 ne 2", {0}},
        {"MAG(-3k)", {3000}},
        {"\"n\"*2", {4}},
        {"x[n]", {12}},
        {"x[0.9]", {10}},
        {"x[5,3]", {15, 14, 13}},
        {"x[time[1]]", {11}},
        {"x[[1,time[2]]]", {11, 12}},
        {"x[[4.5,2]]", {14, 13, 12}},
        {"m[1]", {3, 4}},
        {"m[2][0]", {5}},
        {"m[2,1]", {5, 6, 3, 4}},
        {"x + m[0]", {11, 13, 14, 15, 16, 17}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(reals(text), expected) << text;
}

TEST_F(Syntax, FaultsAreReported) {
    const std::string notUnderstood = "Syntax error: expression not understood.\n";
    // The whole error stream is compared, so an additional or missing message fails a case too.
    // The limits in x[-1,1e30] show two steps: 1e30 is first brought down to 2147483647, the
    // largest int, and then to the last index, 5.
    const std::pair<std::string, std::string> cases[]{
        {"(1", "Syntax error: parsing expression.\n"},
        {"1)", "Syntax error: parsing expression.\n"},
        {"1 ~ 2", notUnderstood},
        {"+1", notUnderstood},
        {"--1", notUnderstood},
        {"1 or", notUnderstood},
        {"mag()", notUnderstood},
        {" ", notUnderstood},
        {"y", "Error: y: no such vector.\n"},
        {"1 @q1[ic]", "Error: No circuit loaded.\nError: @q1[ic]: no such vector.\n"},
        {"minus(x)", "Error: no such function as minus.\n"},
        {"foo(x+1)", "Error: no function as foo with that arity.\n"},
        {"v(x+1)", "Error: bad v() syntax\n"},
        {"v(7)", "Error: no such vector v(7)\n"},
        {"x + all", "Warning: no operations on wildcards yet.\n"},
        {"(n+1 >= 1)[0]", "Error: no indexing on a scalar (((n)+(1))G(1))\n"},
        {"x[x]", "Error: index x is not of length 1\n"},
        {"x[1e999-1e999]", "Error: argument out of range for index\n"},
        {"x[-1,1e30]", "Warning: upper limit 2147483647 should be 5\nWarning: lower limit -1 should be 0\n"},
        {"x[[7,8]]", "Error: no such vector x[[7,8]]\n"},
        {"x[[1,2]] + x", "Warning: scales of x[[(1),(2)]] and x are different.\n"},
        {"(m[0])[[1,3]]", "Error: something funny..\n"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(errorsOf(text), expected) << text;
}

TEST_F(Syntax, ExpressionsStandSideBySideAndNameTheirResults) {
    // Words don't separate expressions: x, + and 1 join into x+1, and (3) joins with the word -1
    // that follows. In 2(3) no operator stands between the two values, so an expression ends
    // there. mag(all) gives one result for each vector of the plot, sorted by name and not in the
    // order of their creation.
    const VectorChain chain = ft_evaluatelist(WordChain{"v(x)", "x", "+", "1", "2(3)", "-1", "mag(all)"}).value();
    std::vector<std::string> names;
    for (const VectorRef& vector : chain) names.push_back(vector->name);
    EXPECT_THAT(names, ElementsAre("v(x)", "x+1", "2", "(3)-1", "mag(m)", "mag(n)", "mag(time)", "mag(x)"));
}

TEST_F(Syntax, ResultsGetAShapeThatFitsTheirLength) {
    addReal("wide", {1, 2, 3, 4, 5, 6}, {2, 3});
    // A shape survives when the length of the result fits it: m[0,1]+m has six elements and keeps
    // {3, 2}, while m+vector(10) has ten and becomes flat. A plain vector of six takes the shape
    // of the matrix beside it.
    const std::pair<std::string, Dimensions> cases[]{
        {"x*2", {6}},       {"2*m", {3, 2}},        {"m*x", {3, 2}},  {"m[0,1]+m", {3, 2}}, {"m+m[0,1]", {3, 2}},
        {"sin(m)", {3, 2}}, {"m+vector(10)", {10}}, {"mean(m)", {1}}, {"m[1,1]", {2}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(valueOf(text).dimensions(), expected) << text;
    // Both operands have six elements, so only their shapes, {3, 2} and {2, 3}, can cause the
    // warning.
    EXPECT_EQ(errorsOf("m+wide"), "Warning: operands m and wide have incompatible shapes.\n");
}

TEST_F(Syntax, NodesAreNamedAsTyped) {
    addReal("V(5)", {50});
    addReal("5v", {5});
    addReal("1:a", {7});
    addReal("vcc#branch", {-1});
    const std::string old = currentPlot()->shortName;
    // Two nodes give a difference, 50 - 5 = 45. Three group from the right: 50 - (5 - 2) = 47.
    // i(vcc) finds the vector vcc#branch, and vm gives the magnitude of 5 - 50.
    const std::pair<std::string, double> cases[]{
        {"v(5v)", 5},  {"v(5)", 50},   {"v(05)", 50},       {"v(5,5v)", 45},  {"v(5,5v,n)", 47},
        {"v(1:a)", 7}, {"i(vcc)", -1}, {old + ".v(5v)", 5}, {"vm(5v,5)", 45},
    };
    for (const auto& [text, expected] : cases) EXPECT_THAT(reals(text), ElementsAre(expected)) << text;

    newPlot();
    addReal("n", {3});
    // A plot name is accepted before v(...), as in the table above, but not inside the brackets,
    // even though the old plot has a vector n.
    EXPECT_THAT(errorsOf("v(" + old + ".n)"), HasSubstr("no such vector"));
}

TEST_F(Syntax, AConditionHoldsWhenAnyElementIsNotZero) {
    EXPECT_TRUE(ft_istrue(WordChain{"x = 13"}));
    // The comma makes a complex number whose real part is 0, so the imaginary part alone must be
    // enough.
    EXPECT_TRUE(ft_istrue(WordChain{"0,1"}));
    EXPECT_FALSE(ft_istrue(WordChain{"x > 15"}));
    // The failed division prints a message, which is caught here to keep it out of the test's
    // output. An expression without a value counts as false.
    const Capture err(cp_errorstream);
    EXPECT_FALSE(ft_istrue(WordChain{"1/0"}));
}

TEST_F(Syntax, SizeCannotExhaustTheStackOrTheMemory) {
    // A long chain of additions must not use up the parser's stack, whereas nested brackets do:
    // 197 levels are the most that pass and 198 are refused with a message.
    EXPECT_THAT(reals("1" + repeated("+1", 50'000)), ElementsAre(50'001));
    EXPECT_THAT(reals(repeated("(", 197) + "1" + repeated(")", 197)), ElementsAre(1));
    EXPECT_EQ(errorsOf(repeated("(", 198) + "1" + repeated(")", 198)), "Error: stack overflow\n");

    // The body uses its argument 2001 times, so nesting the call asks for 2001 * 2001, about four
    // million, copies. The limit has to act while the call is being expanded.
    run(com_define, "many(a) a" + repeated("+a", 2000));
    EXPECT_EQ(errorsOf("many(many(1))"), "Error: the expansion of many is too large.\n");
}

TEST_F(Syntax, RandomTokensGiveAValueOrAMessage) {
    const char* tokens[]{"x", "m", "n",  "all", "0", "1",  "2.5", "1e999", "(",     ")",      "(",     ")",
                         "[", "]", "[[", "]]",  ",", "+",  "-",   "*",     "/",     "%",      "^",     "<",
                         "=", "~", "or", "\"",  " ", "v(", "j(",  "max(",  "mean(", "deriv(", "sqrt(", "@"};
    // The fixed seed makes each run try the same 20,000 texts of one to nine tokens, so a failure
    // can be repeated.
    std::mt19937 random(1);
    for (int trial = 0; trial < 20'000; ++trial) {
        std::string text;
        for (auto count = 1 + random() % 9; count > 0; --count) text += tokens[random() % std::size(tokens)];
        const Capture err(cp_errorstream);
        // A wrong expression may fail, but not silently. The text is printed on failure because it
        // is the only record of the trial.
        EXPECT_TRUE(ft_evaluatelist(WordChain{text}) || !err.text().empty()) << text;
        // Temporaries would otherwise pile up over all the trials.
        vec_gc();
    }
}

using UserFunctions = Syntax;

TEST_F(UserFunctions, NamesOfVectorsKeepTheirValuesFromTheDefinitionEvenAsFormals) {
    // The two definitions of f live side by side because they take different numbers of arguments.
    // In twice the formal has the name of an existing vector, and the vector wins, so twice(7)
    // ignores the 7.
    run(com_define, "f(a) a*2");
    run(com_define, "f (a, b)m[a]-b*n");
    run(com_define, "g(c) f(0,c) + f(c)");
    run(com_define, "twice(time) time*2");
    EXPECT_THAT(reals("f(3)"), ElementsAre(6));
    EXPECT_THAT(reals("twice(7)"), ElementsAre(0, 2, 4, 6, 8, 10));
    EXPECT_THAT(reals("max(x[0],min(4,20))"), ElementsAre(10));

    // Destroying the plot removes m, n and time, so the results below can come only from values
    // kept since the definitions. f(1,1+1) is m[1] - 2 * n = {3, 4} - 4, and g(5) is {1, 2} - 10 +
    // 10.
    plot_destroy(currentPlot());
    newPlot();
    EXPECT_THAT(reals("f(1,1+1)"), ElementsAre(-1, 0));
    EXPECT_THAT(reals("g(5)"), ElementsAre(1, 2));
    EXPECT_THAT(reals("twice(7)"), ElementsAre(0, 2, 4, 6, 8, 10));
}

TEST_F(UserFunctions, AreListedReplacedAndRemoved) {
    EXPECT_EQ(run(com_define, "max").out, "max (x, y) = (((x)>(y))*(x))+(((x)<=(y))*(y))\n");
    EXPECT_THAT(run(com_define, "").out, testing::StartsWith("vr (x, y) = re ((v (x))-(v (y)))\nvr (x) = "));

    run(com_define, "f(a) 1");
    // A definition with the same number of arguments replaces the earlier one, even when the
    // formal has another name. The faulty definition that follows must leave this one in place.
    run(com_define, "f(b) -b*2.5");
    EXPECT_EQ(run(com_define, "f(a) = 2").err, "Syntax error: expression not understood.\n");
    EXPECT_EQ(run(com_define, "f(a)").out, "f (b) = (-(b))*(2)\n");
    EXPECT_EQ(errorsOf("f(1,2)"),
              "Warning: the user-defined function f has 1 args\nError: no function as f with that arity.\n");
    EXPECT_EQ(run(com_define, "mag(a) a").err, "Error: mag is a predefined function.\n");

    // Predefined functions such as vdb can be removed like the user's own, unlike mag, which is
    // built in. The next test has vdb again because the fixture's constructor repeats
    // udf_predefine.
    run(com_undefine, "vdb f");
    EXPECT_EQ(run(com_define, "vdb").out + run(com_define, "f").out, "");
}

}  // namespace
}  // namespace zarel::test
