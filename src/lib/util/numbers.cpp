/*
 * Converts numbers to and from their printed notation and computes a few functions on doubles,
 * sharing only the setting numdgt.
 */
#include "util/numbers.h"

#include <limits>

#include "util/format.h"
#include "util/text.h"

namespace zarel {

namespace {

// "meg" and "mil" stand before "m", with which they begin.
constexpr ScaleSuffix scaleSuffixes[] = {
    {"t", 12}, {"g", 9},  {"meg", 6}, {"k", 3},   {"mil", -6, 25.4},
    {"m", -3}, {"u", -6}, {"n", -9},  {"p", -12}, {"f", -15},
};

}  // namespace

std::string num_format(double x) {
    constexpr int defaultDigits = 6;
    const int digits = numdgt > 1 ? numdgt : defaultDigits;
    // With 6 digits, 1.5 gives 1.500000e+00 and -1.5 gives -1.50000e+00, both 12 characters wide.
    return txt_format("%.*e", x < 0 ? digits - 1 : digits, x);
}

double num_logb(double x) {
    if (x == 0 || !std::isfinite(x)) return 0;
    const int exponent = std::ilogb(x);
    const bool powerOfTwo = std::abs(x) == num_scalb(1, exponent);
    // For 8, ilogb gives 3 and the result is 2, since 8 / 4 = 2; 0.25 keeps -2.
    return powerOfTwo && exponent > 0 ? exponent - 1 : exponent;
}

std::optional<int> truncatedToInt(double number) {
    using Limits = std::numeric_limits<int>;
    const double whole = std::trunc(number);
    // NaN fails both comparisons and so yields none.
    if (whole >= Limits::min() && whole <= Limits::max()) return static_cast<int>(whole);
    return std::nullopt;
}

ScaleSuffix takeScaleSuffix(std::string_view& text) {
    for (const ScaleSuffix& suffix : scaleSuffixes) {
        // The first match wins, so the table's order matters: "Megohm" leaves "ohm".
        if (!txt_ciprefix(suffix.letters, text)) continue;
        text.remove_prefix(suffix.letters.size());
        return suffix;
    }
    return {};
}

double num_erfc(double x) {
    const double t = 1 / (1 + 0.3275911 * x);
    // At x = 0, t is 1 and the coefficients add up to 0.999999999.
    const double series =
        t * (0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429))));
    return series * std::exp(-x * x);
}

}  // namespace zarel
