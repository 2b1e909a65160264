/*
 * Calls the text, formatting and number helpers directly with fixed inputs and compares exact
 * results, or bounds where the result is an approximation. Many inputs lie at an edge: empty or
 * very long text, digits beyond the range of int, zero, infinity and values whose plain
 * computation would overflow. The tests are independent of each other, but num_format takes its
 * number of digits from the shared numdgt, which one test changes through a scoped object.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "util/format.h"
#include "util/numbers.h"
#include "util/scope.h"
#include "util/text.h"

namespace zarel {
namespace {

TEST(Text, TokensEndAtBlanksAndAtCommasOutsideParentheses) {
    // A token of this length shows that no fixed buffer cuts it.
    const std::string longToken(10000, 'x');
    const struct {
        std::string text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"f(a,b) c", {"f(a,b)", "c"}},        {"f(a, b)", {"f(a,", "b)"}}, {" a ,, b,c\t", {"a", "b", "c"}}, {"  ", {}},
        {longToken + " y", {longToken, "y"}},
    };
    for (const auto& [text, expected] : cases) {
        std::vector<std::string> tokens;
        // Each call moves the cursor past the token it returns, so the loop ends when only
        // separators or nothing are left. A blank ends a token even inside parentheses, but a
        // comma there does not.
        std::string_view cursor = text;
        while (const auto token = txt_nexttoken(cursor)) tokens.emplace_back(*token);
        EXPECT_EQ(tokens, expected) << text;
    }
}

TEST(Text, ComparisonsAndDigits) {
    EXPECT_TRUE(txt_ciequal("Vsource", "VSOURCE"));
    EXPECT_FALSE(txt_ciequal("Vsource", "Vsources"));
    EXPECT_TRUE(txt_ciprefix("", "abc"));
    EXPECT_FALSE(txt_ciprefix("abcd", "ABC"));
    EXPECT_FALSE(txt_contains("", "abc"));
    // A sign is not a digit, so the scan ends at once with 0. In the next case the number is too
    // large and stops at the largest int instead of wrapping.
    EXPECT_EQ(txt_scanuint("-3"), 0);
    EXPECT_EQ(txt_scanuint("99999999999999999999x"), std::numeric_limits<int>::max());
}

TEST(Format, FollowsPrintfAndCutsNothing) {
    EXPECT_EQ(txt_format("%-4s|%4s|%.2s|%c|100%%", "a", std::string("b"), std::string_view("cde"), 'f'),
              "a   |   b|cd|f|100%");
    // The plain %d prints 2 to the power 40 in full, so the argument's own type decides its size
    // and no length modifier is needed.
    EXPECT_EQ(txt_format("%03d %d %o", 7, std::size_t{1} << 40, 8), "007 1099511627776 10");
    // A negative width given through * means left-justified, as in printf: the 8 characters of
    // 1.50e+00 are padded to 10.
    EXPECT_EQ(txt_format("%*.*e|% g|%G", -10, 2, 1.5, 2.0, 1e-9), "1.50e+00  | 2|1E-09");
    // 1e300 has 301 digits before the point, and the point and six decimals make 308.
    EXPECT_EQ(txt_format("%f", 1e300).size(), 308u);
}

TEST(Numbers, AMinusSignTakesThePlaceOfADigit) {
    EXPECT_EQ(num_format(1.5), "1.500000e+00");
    // Both results are 12 characters long, so columns of mixed signs stay aligned at the cost of
    // one decimal.
    EXPECT_EQ(num_format(-1.5), "-1.50000e+00");
    const ScopedValue digits(numdgt, 3);
    EXPECT_EQ(num_format(1.5), "1.500e+00");
}

TEST(Numbers, BinaryExponents) {
    const double infinity = std::numeric_limits<double>::infinity();
    // The exponent is that of the power of two at or below the magnitude: 3 lies between 2 and 4,
    // which gives 1. Zero and infinity give 0, unlike std::logb.
    const std::pair<double, double> cases[] = {{4, 1}, {-3, 1}, {1, 0}, {0.75, -1}, {0.5, -1}, {0, 0}, {infinity, 0}};
    for (const auto& [x, exponent] : cases) EXPECT_EQ(num_logb(x), exponent) << x;
    // 2 to the power 1100 is beyond the range of a double although the product is not, so the
    // scaling cannot be one multiplication by that power.
    EXPECT_NEAR(num_scalb(1e-300, 1100), 1.3582985290e31, 1e21);
}

TEST(Numbers, ErfcKeepsItsErrorBound) {
    for (int i = 0; i <= 600; ++i) EXPECT_NEAR(num_erfc(i / 100.0), std::erfc(i / 100.0), 1.5e-7) << i;
}

}  // namespace
}  // namespace zarel
