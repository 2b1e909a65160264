/*
 * Reads a number from the front of a view in one pass: sign, decimal digits, exponent or scale
 * suffix, then unit letters. The small readers each shorten the view they are given, and numparse
 * hands its copy back to the caller only when the whole has succeeded.
 */
#include "shell/numparse.h"

#include <cmath>

#include "shell/settings.h"
#include "util/numbers.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {

namespace {

bool atDigit(std::string_view text) {
    return !text.empty() && isDigit(text.front());
}

// The text is lowered before the test, so c must be a lower-case letter or a sign.
bool skip(std::string_view& text, char c) {
    if (text.empty() || toLower(text.front()) != c) return false;
    text.remove_prefix(1);
    return true;
}

double readSign(std::string_view& text) {
    if (skip(text, '-')) return -1;
    skip(text, '+');
    return 1;
}

// Digits with an optional fraction; 0 when there are none.
double readDecimal(std::string_view& text) {
    double value = 0;
    for (; atDigit(text); text.remove_prefix(1)) value = value * 10 + (text.front() - '0');
    if (skip(text, '.')) {
        // Each digit is divided by its own place: ".25" adds 2/10 and then 5/100.
        for (double unit = 10; atDigit(text); text.remove_prefix(1), unit *= 10) value += (text.front() - '0') / unit;
    }
    return value;
}

}  // namespace

std::optional<double> numparse(std::string_view& cursor, bool wholeWord) {
    std::string_view text = cursor;
    const double sign = readSign(text);
    // Accepts "5", "-.5" and "5.", but neither "." nor a leading blank.
    if (!atDigit(text.substr(text.starts_with('.') ? 1 : 0))) return std::nullopt;

    double mantissa = readDecimal(text);
    double power = 0;
    // An "e" is taken even without digits after it, which leaves the power at 0: "2e" is 2.
    if (skip(text, 'e')) {
        power = readSign(text);
        power *= readDecimal(text);
    } else {
        const ScaleSuffix suffix = takeScaleSuffix(text);
        power = suffix.exponent;
        mantissa *= suffix.factor;
    }

    // Unit letters. In strict mode only "_" may follow a digit.
    if (!text.empty()) {
        // The last character taken decides. In "10kohm" it is the "k", so strict mode lets "ohm"
        // follow; in "10ohm" it is the "0", and the number is refused.
        const bool endsInDigit = isDigit(cursor[cursor.size() - text.size() - 1]);
        if (wholeWord || (settings.strictnumparse && endsInDigit && text.front() != '_')) return std::nullopt;
    }
    while (!text.empty() && (isLetter(text.front()) || text.front() == '_')) text.remove_prefix(1);

    const double value = sign * mantissa * std::pow(10.0, power);
    if (settings.debug.parser) printErr("numparse: got %e, left = %s\n", value, text);
    cursor = text;
    return value;
}

}  // namespace zarel
