/*
 * Compares, trims and scans text without regard to the locale. Apart from the lower-case copy,
 * results that are text are views into the caller's characters and must not outlive them.
 */
#include "util/text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace zarel {

bool txt_ciprefix(std::string_view prefix, std::string_view text) {
    // A text shorter than the prefix is compared whole, and the unequal lengths give false.
    return txt_ciequal(prefix, text.substr(0, prefix.size()));
}

bool txt_ciequal(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, toLower, toLower);
}

bool txt_contains(std::string_view part, std::string_view text) {
    return !part.empty() && text.find(part) != text.npos;
}

std::string txt_tolower(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), toLower);
    return lower;
}

std::string_view txt_skipspace(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view txt_trim(std::string_view text) {
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return txt_skipspace(text);
}

int txt_scanuint(std::string_view text) {
    if (text.empty() || !isDigit(text.front())) return 0;
    int value = std::numeric_limits<int>::max();  // stays when the number is out of range
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::optional<int> txt_wholeuint(std::string_view text) {
    if (text.empty() || !std::ranges::all_of(text, isDigit)) return std::nullopt;
    return txt_scanuint(text);
}

std::optional<std::string_view> txt_nexttoken(std::string_view& cursor) {
    cursor = txt_skipspace(cursor);
    if (cursor.empty()) return std::nullopt;

    std::size_t length = 0;
    for (int depth = 0; length < cursor.size(); ++length) {
        const char c = cursor[length];
        // White space ends a token even inside parentheses, while a comma there does not: "v(1,2)
        // 3" gives "v(1,2)" and then "3". A surplus ")" leaves the depth negative, and commas
        // still separate.
        if (isSpace(c) || (c == ',' && depth <= 0)) break;
        if (c == '(') ++depth;
        if (c == ')') --depth;
    }
    const std::string_view token = cursor.substr(0, length);

    // The whole run of separators goes, so "a,,b" gives just "a" and "b". A comma at the very
    // start, however, yields an empty token first.
    cursor.remove_prefix(length);
    while (!cursor.empty() && (isSpace(cursor.front()) || cursor.front() == ',')) cursor.remove_prefix(1);
    return token;
}

}  // namespace zarel
