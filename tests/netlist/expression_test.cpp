// The expressions of arbitrary sources: syntax, values and derivatives.
#include <gmock/gmock.h>

#include <numbers>

#include "engine/simulator.h"
#include "netlist/expr/parser.h"
#include "support/capture.h"
#include "support/deck_runner.h"

namespace zarel::test {
namespace {

constexpr double guard = 1e-12;

class Expressions : public testing::Test {
protected:
    struct Evaluation {
        ErrorCode code;
        double value;
        std::vector<double> derivatives;
    };

    // et_build moves rest past what it reads, so after the call a test can see where parsing
    // stopped. Each call overwrites what the last one left there. A tree that tests false means
    // the text was refused.
    ExprTreeRef build(std::string_view text) {
        rest = text;
        return et_build({simulator(), host_.circuit(), symbols_, task_}, rest);
    }

    // Arguments beyond the expression's variables are ignored.
    Evaluation evaluate(std::string_view text, std::vector<double> arguments = {}) {
        const ExprTreeRef tree = build(text);
        if (!tree) throw std::invalid_argument(txt_format("cannot parse %s", text));
        // Sized from the tree before the call: one slot per variable, in the order of
        // tree->variables, which is also the order in which the arguments are taken.
        Evaluation result{.derivatives = std::vector<double>(tree->variables.size())};
        result.code = tree->evaluate(guard, arguments, result.value, result.derivatives);
        return result;
    }

    const Capture errors{cp_errorstream};
    std::string_view rest;

private:
    ParseSymbolTable symbols_;
    TestCircuit host_{""};
    SimTask task_;
};

TEST_F(Expressions, HaveTheirValues) {
    // Powers group from the right, 2^3^2 = 2^9 = 512, while - and / group from the left, and a
    // leading minus binds tighter than ^, so -2^2 is (-2)^2 = 4. log and sqrt take the magnitude
    // of a negative argument. u is one half at 0, hence 0.5 + 2 + 0 = 2.5. The guard is added to a
    // divisor before dividing, which doubles that of 1/1p and gives 5e11.
    const std::pair<std::string_view, double> cases[]{
        {"2^3^2", 512},
        {"-2^2", 4},
        {"8-4-2", 2},
        {"8/4/2", 8 / (4 + guard) / (2 + guard)},
        {"2^-1", 0.5},
        {"1+2*3^2", 19},
        {"(1+2)*-3", -9},
        {"2k*3", 6000},
        {"1meg+2mil", 1e6 + 50.8e-6},
        {"1e-3-1", -0.999},
        {"1/1p", 1 / (1e-12 + guard)},
        {"3/0", 3 / guard},
        {"COS(PI)", -1},
        {"ln (e)", 1},
        {"log(-100)", 2},
        {"ln(0)", std::log(guard)},
        {"sqrt(-4)", 2},
        {"(-2)^3", -8},
        {"(-8)^(1/3)", std::pow(8, 1 / (3 + guard))},
        // A negative base truncates a negative exponent, and one that is whole but for rounding above it; otherwise
        // it loses its sign.
        {"(-8)^(-2.5)", 1.0 / 64},
        {"(-4)^(-0.5)", 1},
        {"(-2)^(3+1e-12)", -8},
        {"(-2)^(3-1e-12)", std::pow(2, 3 - 1e-12)},
        {"acosh(0.5)", 0},
        {"asinh(-1e8)", -std::log(2e8)},
        {"atanh(-1)", -std::atanh(1 - guard - 1e-10)},
        {"u(0)+2*u(3)+4*u(-1)", 2.5},
        {"sgn(0)+sgn(-2)", -1},
        {"uramp(-1)+uramp(2)+abs(-4)", 6},
    };
    for (const auto& [text, expected] : cases) {
        const Evaluation result = evaluate(text);
        EXPECT_EQ(result.code, Ok) << text;
        // The tolerance is relative, so a case that expects 0, such as acosh(0.5), has to match
        // exactly.
        EXPECT_NEAR(result.value, expected, 1e-14 * std::abs(expected)) << text;
    }
}

TEST_F(Expressions, DerivativesMatchCentralDifferences) {
    // asin and acos take v(x)/3 and are absent from the plain functions below, since -2.3 and 1.7
    // lie outside [-1, 1] and would be refused.
    std::vector<std::string> texts{
        "v(x)+v(y)", "v(x)-v(y)",      "v(x)*v(y)",    "v(x)/v(y)",    "v(x)^3",        "v(x)^-1",
        "v(x)^1.5",  "v(x)^-2.5",      "v(x)^(1+2)",   "v(x)*asin(1)", "v(x)*v(x)/1u",  "v(x,y)/(1+v(x)^2)-v(y)",
        "2^v(x)",    "abs(v(x))^v(y)", "asin(v(x)/3)", "acos(v(x)/3)", "v(x)^0+v(x)^1", "sin(v(x)*exp(-v(y)))",
    };
    for (const char* name : {"abs", "acosh", "asinh", "atan", "atanh", "cos", "cosh", "exp", "ln", "log", "sgn", "sin",
                             "sinh", "sqrt", "tan", "tanh", "u", "uramp", "-"}) {
        texts.push_back(txt_format("%s(v(x))", name));
    }
    // Moves one argument by 1e-6 to either side and compares the slope between the two values with
    // the derivative, y staying at 3 otherwise. The index fits both the point and the derivatives
    // because each text uses x before y, which makes x variable 0 and y variable 1.
    const auto expectSlope = [&](std::string_view text, double x, std::size_t variable) {
        constexpr double step = 1e-6;
        const auto valueAt = [&](double offset) {
            std::vector<double> point{x, 3};
            point[variable] += offset;
            return evaluate(text, point).value;
        };
        const double slope = (valueAt(step) - valueAt(-step)) / (2 * step);
        EXPECT_NEAR(evaluate(text, {x, 3}).derivatives[variable], slope, 1e-6 * std::abs(slope) + 1e-8)
            << text << " at " << x << " by variable " << variable;
    };
    for (const double x : {-2.3, -0.6, 0.4, 1.7}) {
        for (const std::string& text : texts) {
            for (std::size_t i = 0; i < build(text)->variables.size(); ++i) expectSlope(text, x, i);
        }
        expectSlope("v(x)^v(y)", x, 0);  // by y it jumps where x < 0
    }
    // The codes are not checked above, so an evaluation that was refused would show up here by its
    // message.
    EXPECT_EQ(errors.text(), "");
}

// The guard moves every divisor away from zero on its own side, not only a divisor of 0.
TEST_F(Expressions, DivideByTheDivisorMovedByTheGuard) {
    for (const double x : {-2.0, 2.0, 0.0}) {
        const double divisor = x < 0 ? x - guard : x + guard;
        const Evaluation result = evaluate("1/v(x)", {x});
        EXPECT_EQ(result.value, 1 / divisor) << x;
        // The comparison is exact, so the expected slope divides twice; dividing once by the
        // square could round differently.
        EXPECT_EQ(result.derivatives[0], -(1 / divisor) / divisor) << x;
    }
}

TEST_F(Expressions, CanStartFromZeros) {
    for (const std::string_view text : {"1/v(x)", "ln(v(x))", "log(v(x))", "v(x)^0.5", "v(x)^v(y)", "0^v(x)"}) {
        EXPECT_EQ(evaluate(text, {0, 0}).code, Ok) << text;
    }
    EXPECT_EQ(evaluate("sqrt(v(x))", {0}).derivatives[0], 1 / guard);
}

TEST_F(Expressions, RefuseResultsThatAreNotFinite) {
    // The guard covers divisors, not powers: 0^-1 is refused although 1/v(x) at 0 succeeds. The
    // message for ^ gives both operands in order.
    const std::tuple<std::string_view, double, std::string_view> cases[]{
        {"asin(v(x))", 1.7, "Error: 1.7 out of range for asin\n"},
        {"acos(v(x))", -2.3, "Error: -2.3 out of range for acos\n"},
        {"sinh(v(x))", -1000, "Error: -1000 out of range for sinh\n"},
        {"v(x)^-1", 0, "Error: 0, -1 out of range for ^\n"},
    };
    for (const auto& [text, x, message] : cases) {
        const Capture printed(cp_errorstream);
        EXPECT_EQ(evaluate(text, {x}).code, BadValue) << text;
        EXPECT_EQ(printed.text(), message);
    }
}

TEST_F(Expressions, TakeArgumentsAsNamesAndListEachOnce) {
    // v(e), i(v:1:s) and time occur more than once but are listed only at their first use,
    // whatever their case. The node of v(time) stays apart from the variable time, and inside v()
    // the words 1k and 2.7 are node names, not numbers.
    const ExprTreeRef tree = build("v(e)+V( 1k , in+ )*v(1a:out)+i(v:1:s)-v(e)*TIME/i(v:1:s)+time+v(time)+v(2.7)");
    ASSERT_TRUE(tree);
    std::string listed;
    for (const auto& [kind, node, name] : tree->variables)
        listed += txt_format("%d %s|", kind, node ? node->name : name);
    EXPECT_EQ(listed, "16 e|16 1k|16 in+|16 1a:out|64 v:1:s|32 time|16 time|16 2.7|");
}

TEST_F(Expressions, EndWhereOneValueWouldFollowAnother) {
    for (const auto& [text, left] :
         {std::pair{"2(x)", "(x)"}, {"3 4", "4"}, {"=v(1) (2)", "(2)"}, {"sin(1) i=2", "i=2"}}) {
        EXPECT_TRUE(build(text)) << text;
        EXPECT_EQ(rest, left);
    }
}

TEST_F(Expressions, SayWhyTheyDoNotParse) {
    const auto nested = [](std::size_t depth) { return std::string(depth, '(') + "1" + std::string(depth, ')'); };
    EXPECT_TRUE(build(nested(197)));

    // sin(1,2) is refused with the same message as the bare pair (a,b), and an unknown function is
    // reported in lower case. The last group fails without a message, which the exact comparison
    // below confirms.
    const std::pair<std::vector<std::string>, std::string_view> cases[]{
        {{"", "--1", "1+", "+1", "-", "1*/2", "(1", "1)", "()", "sin()", "1,2", "(1 2)", "(,1)"}, "Syntax error.\n"},
        {{"v()", "v(1", "v(1,)", "v(1,2,3)"}, "Error: badly formed node voltage\n"},
        {{"i()", "i(a,b)"}, "Error: badly formed branch current\n"},
        {{"FOO(1)"}, "Error: no such function 'foo'\n"},
        {{"sin(1,2)", "(a,b)"}, "Internal error: bad node type 10\n"},
        {{nested(198), nested(100'000)}, "Error: stack overflow\n"},
        {{"foo", "1+sin(v)"}, ""},
    };
    for (const auto& [texts, message] : cases) {
        for (const std::string& text : texts) {
            const Capture printed(cp_errorstream);
            EXPECT_FALSE(build(text)) << text;
            EXPECT_EQ(printed.text(), message) << text;
        }
    }
}

TEST_F(Expressions, MayBeVeryLong) {
    constexpr int terms = 50'000;
    std::string sum = "0";
    std::string product = "1";
    for (int i = 1; i <= terms; ++i) {
        sum += txt_format("+%d*v(%d)", i, i);
        product += "*v(x)";
    }
    const Evaluation ofSum = evaluate(sum, std::vector<double>(terms, 2));
    // With each voltage at 2 the sum is 2 * (1 + ... + 50,000) = 50,000 * 50,001 = 2,500,050,000.
    // That is too large for a 32-bit int, so 1.0 turns the product into a double.
    EXPECT_EQ(ofSum.value, terms * (terms + 1.0));
    EXPECT_EQ(ofSum.derivatives.back(), terms);
    EXPECT_EQ(evaluate(product, {1}).derivatives[0], terms);
}

TEST(ArbitrarySources, HaveTheValueAndGainOfTheirExpression) {
    struct Case {
        std::string_view expression;
        double bias;
        double value;
        double gain;
    };
    // At -4, sqrt gives sqrt(4) = 2 with the slope -1 / (2 * 2) = -0.25, and the power 1.5 gives 8
    // with the slope -1.5 * 2 = -3. Node 2 is held at 3, so v(1)^v(2) is 2^3 = 8 with the slope 3
    // * 2^2 = 12.
    const Case cases[]{
        {"sqrt(v(1))", -4, 2, -0.25},
        {"v(1)^1.5", -4, 8, -3},
        {"v(1)*v(1)/1u", 1, 1e6, 2e6},
        {"ln(v(1))", 2, std::numbers::ln2, 0.5},
        {"tanh(1000*v(1))", 1, 1, 0},
        {"v(1)^v(2)", 2, 8, 12},
        // gmin moves the divisor; a negative base truncates a negative exponent: (-2)^-2.
        {"v(1)/1p", 1, 5e11, 5e11},
        {"(v(1)-5)^(-2.5)", 3, 0.25, 0.25},
    };
    for (const auto& [expression, bias, value, gain] : cases) {
        // Only v1 has an ac amplitude, and it is 1, so the ac voltage at out is itself the
        // derivative of the expression by v(1).
        const DeckResult result =
            runDeck(txt_format("v1 1 0 dc %g ac 1\nv2 2 0 3\nb1 out 0 v=%s\n.op\n.ac lin 1 1 1", bias, expression));
        ASSERT_TRUE(ranCleanly(result));
        EXPECT_TRUE(isNear(result, result.plot("Operating Point").real("out")[0], value));
        EXPECT_TRUE(isNear(result, result.plot("AC").complex("out")[0], gain));
    }
}

}  // namespace
}  // namespace zarel::test
