/*
 * Splits the text of a card into tokens and turns numeric tokens into doubles. Each reader moves
 * the caller's cursor over what it took and returns a view into the same line, so the line must
 * outlive the tokens. Number reading goes in two stages: nl_get_number_token finds where the token
 * ends, then takeNumber interprets its start. Readers that can fail work on a copy of the cursor
 * and store it back only on success.
 */
#include "netlist/tokens.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "util/numbers.h"
#include "util/text.h"

namespace zarel {
namespace {

void skipAfterToken(std::string_view& cursor, Gobble gobble) {
    // Parentheses are not skipped here, even with Gobble::Yes; the next reader passes them as
    // leading separators.
    takeWhile(cursor, [=](char c) { return isBlank(c) || (gobble == Gobble::Yes && (c == '=' || c == ',')); });
}

std::optional<char> takeQuote(std::string_view& cursor) {
    for (const char quote : {'"', '\''}) {
        if (take(cursor, quote)) return quote;
    }
    return std::nullopt;
}

constexpr bool isExponentLetter(char c) {
    return toLower(c) == 'e' || toLower(c) == 'd';
}

// A sign belongs to the token only at its start or right after the exponent letter of a number.
std::size_t numberTokenLength(std::string_view text) {
    // In "1e-3k" the "e" leads to Exponent, which admits the "-", and the rest is Elsewhere, so
    // all five characters belong. In "10-5" the "-" meets Mantissa and ends the token after "10".
    enum { Start, Mantissa, Exponent, Elsewhere } state = Start;
    std::size_t length = 0;
    for (const char c : text) {
        if (isSeparator(c) || c == '*' || c == '/' || c == '^') break;
        if (c == '+' || c == '-') {
            if (state == Mantissa || state == Elsewhere) break;
            // A leading "+" stays in Start so that a "-" may follow, as takeSign accepts; after a
            // leading "-" no second sign fits.
            state = state == Exponent ? Elsewhere : c == '-' ? Mantissa : Start;
        } else if (isDigit(c) || c == '.') {
            state = state == Start || state == Mantissa ? Mantissa : Elsewhere;
        } else {
            state = state == Mantissa && isExponentLetter(c) ? Exponent : Elsewhere;
        }
        ++length;
    }
    return length;
}

// An optional "+", then an optional "-".
int takeSign(std::string_view& cursor) {
    take(cursor, '+');
    return take(cursor, '-') ? -1 : 1;
}

long long takeExponent(std::string_view& cursor) {
    if (cursor.empty() || !isExponentLetter(cursor.front())) return 0;
    cursor.remove_prefix(1);
    const int sign = takeSign(cursor);
    return static_cast<long long>(sign) * txt_scanuint(takeWhile(cursor, isDigit));
}

// whole.fraction times 10^exponent, rounded once, so that "100n", "0.1u" and "1e-7" are the same double.
double decimalValue(std::string_view whole, std::string_view fraction, long long exponent) {
    std::string text(whole);
    text += fraction;
    // Without leading zeros the length of the text gives the magnitude, which the test for `large`
    // relies on. A text of zeros only becomes empty here.
    text.erase(0, text.find_first_not_of('0'));
    if (text.empty()) return 0;

    // Dropping the decimal point shifts the exponent: whole "0", fraction "1" and exponent -6
    // become "1e-7".
    exponent -= std::ssize(fraction);
    // The first digit is not zero, so the sum is the number of digits before the decimal point.
    // "1" with exponent 400 is large, and with -400 it is not.
    const bool large = std::ssize(text) + exponent > 0;
    text += 'e';
    text += std::to_string(exponent);
    double value = large ? HUGE_VAL : 0;  // stays when the number is out of range
    // from_chars leaves `value` untouched when the result is out of range, so the preset infinity
    // or zero remains.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

std::string_view nl_get_token(std::string_view& cursor, Gobble gobble) {
    takeWhile(cursor, isSeparator);
    const std::string_view token = takeWhile(cursor, [](char c) { return !isSeparator(c); });
    skipAfterToken(cursor, gobble);
    return token;
}

std::string_view nl_get_string_token(std::string_view& cursor) {
    takeWhile(cursor, isSeparator);
    const std::optional<char> quote = takeQuote(cursor);
    // Without an opening quote the comparison with the empty optional is true for every character,
    // so only a separator ends the token.
    const std::string_view token = takeWhile(cursor, [=](char c) { return !isSeparator(c) && c != quote; });
    if (quote) take(cursor, *quote);
    skipAfterToken(cursor, Gobble::Yes);
    return token;
}

std::string_view nl_get_number_token(std::string_view& cursor) {
    takeWhile(cursor, isSeparator);
    std::string_view token;
    if (const std::optional<char> quote = takeQuote(cursor)) {
        token = takeWhile(cursor, [=](char c) { return c != *quote; });
        take(cursor, *quote);
    } else {
        // An operator at the cursor gives length 0. Taking one character anyway makes it a token
        // of its own and keeps the cursor moving; at the end of the line the token is still empty.
        token = cursor.substr(0, std::max<std::size_t>(numberTokenLength(cursor), 1));
        cursor.remove_prefix(token.size());
    }
    skipAfterToken(cursor, Gobble::Yes);
    return token;
}

std::optional<std::string_view> modelCardName(std::string_view line, std::string_view cardWord) {
    takeWhile(line, isBlank);
    if (!line.starts_with(cardWord)) return std::nullopt;
    nl_get_token(line);
    // A line that ends after the card word gives an empty name, which differs from none.
    return nl_get_token(line);
}

std::string_view takeArgumentName(std::string_view& cursor) {
    takeWhile(cursor, isBlank);
    // The "," or ")" that ends the name is left at the cursor for the caller to check. "(" and "="
    // count as part of the name, unlike in nl_get_token.
    const std::string_view name = takeWhile(cursor, [](char c) { return !isBlank(c) && c != ',' && c != ')'; });
    takeWhile(cursor, isBlank);
    return name;
}

std::optional<double> nl_parse_number(std::string_view& cursor) {
    std::string_view rest = cursor;
    std::string_view token = nl_get_number_token(rest);
    if (txt_contains(":", token)) return std::nullopt;  // a name from a subcircuit, such as "1a:rmod"

    const std::optional<double> number = takeNumber(token);
    // The cursor moves past the whole token with its units and the separators after it, not just
    // to where takeNumber stopped.
    if (number) cursor = rest;
    return number;
}

std::optional<double> takeNumber(std::string_view& cursor) {
    std::string_view rest = cursor;
    const int sign = takeSign(rest);
    const std::string_view whole = takeWhile(rest, isDigit);
    const bool hasPoint = take(rest, '.');
    // Digits or a point must be present, so a plain word is refused before anything is consumed.
    // The colon test repeats the rule of nl_parse_number for callers that come here directly.
    if (!hasPoint && (whole.empty() || rest.starts_with(':'))) return std::nullopt;

    const std::string_view fraction = takeWhile(rest, isDigit);
    const long long exponent = takeExponent(rest);
    const ScaleSuffix suffix = takeScaleSuffix(rest);
    cursor = rest;
    // The power of ten in the suffix is added to the written exponent before conversion, so it
    // causes no rounding of its own; only `factor` is multiplied in afterwards.
    return sign * suffix.factor * decimalValue(whole, fraction, exponent + suffix.exponent);
}

}  // namespace zarel
