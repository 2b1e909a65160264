// The tokens and numbers of a card. Every reader takes the rest of the line as its cursor and moves it on.
//
// Blanks, tabs, "=", "(", ")" and "," separate tokens, so "a=b", "a(b)" and "a, b" read alike. A token is a piece of
// the line, and is empty only at its end.
#pragma once

#include <optional>
#include <string_view>

namespace zarel {

constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

constexpr bool isSeparator(char c) {
    return isBlank(c) || c == '=' || c == '(' || c == ')' || c == ',';
}

constexpr bool isCommentMark(char c) {
    return c == '*' || c == '#' || c == '$';
}

// Moves the cursor past the characters that pass the test, and returns them.
template <class Test>
constexpr std::string_view takeWhile(std::string_view& cursor, Test test) {
    std::size_t length = 0;
    while (length < cursor.size() && test(cursor[length])) ++length;
    const std::string_view taken = cursor.substr(0, length);
    cursor.remove_prefix(length);
    return taken;
}

// Moves the cursor past the character if it stands there.
constexpr bool take(std::string_view& cursor, char wanted) {
    if (!cursor.starts_with(wanted)) return false;
    cursor.remove_prefix(1);
    return true;
}

// Whether a reader also skips "=" and "," after its token. It always skips blanks.
enum class Gobble { No, Yes };

std::string_view nl_get_token(std::string_view& cursor, Gobble gobble = Gobble::Yes);

// The token that nl_get_token would read.
inline std::string_view peekToken(std::string_view cursor) {
    return nl_get_token(cursor);
}

inline bool hasToken(std::string_view cursor) {
    return !peekToken(cursor).empty();
}

// For a loop over the rest of a line: none at its end.
inline std::optional<std::string_view> nextToken(std::string_view& cursor) {
    const std::string_view token = nl_get_token(cursor);
    return token.empty() ? std::nullopt : std::optional(token);
}

// A token without the single or double quotes around it.
std::string_view nl_get_string_token(std::string_view& cursor);

// A token that also ends before an arithmetic operator: "1e-3k" is one, "10-5" is two.
std::string_view nl_get_number_token(std::string_view& cursor);

// The name on a model card, which may be indented; none for any other line.
std::optional<std::string_view> modelCardName(std::string_view line, std::string_view cardWord = ".model");

// A name between the parentheses of v() or i(), and the blanks around it. Only a blank, "," or ")" ends it.
std::string_view takeArgumentName(std::string_view& cursor);

// The next token as a number; letters after its exponent and scale suffix are units, and ignored. When the token is no
// number it stays to be read.
std::optional<double> nl_parse_number(std::string_view& cursor);

// The number that stands exactly at the cursor, which moves past its scale suffix and no further.
std::optional<double> takeNumber(std::string_view& cursor);

}  // namespace zarel
