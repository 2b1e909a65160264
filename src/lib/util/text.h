// Characters and strings. Only ASCII letters have a case; bytes above 127 are ordinary characters, whatever the locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace zarel {

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool isLetter(char c) {
    return isUpper(c) || isLower(c);
}
constexpr bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr char toLower(char c) {
    return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the text begins with the prefix: exactly, and without regard to case.
inline bool txt_isprefix(std::string_view prefix, std::string_view text) {
    return text.starts_with(prefix);
}
bool txt_ciprefix(std::string_view prefix, std::string_view text);

bool txt_ciequal(std::string_view a, std::string_view b);

// Whether the part occurs in the text. An empty part never does.
bool txt_contains(std::string_view part, std::string_view text);

[[nodiscard]] std::string txt_tolower(std::string_view text);

// The text without its leading white space, and without that at both ends.
[[nodiscard]] std::string_view txt_skipspace(std::string_view text);
[[nodiscard]] std::string_view txt_trim(std::string_view text);

// The value of the leading decimal digits, 0 when there are none; at most the largest int.
int txt_scanuint(std::string_view text);

// The same for a text that is nothing but digits; none for any other.
std::optional<int> txt_wholeuint(std::string_view text);

// The next token of a text, none at its end. White space ends a token, and so does a comma outside parentheses.
// The cursor moves on to the following token.
std::optional<std::string_view> txt_nexttoken(std::string_view& cursor);

// The word with a leading "~" expanded. Home directories are not looked up, so that is the word itself.
inline std::string path_expandhome(std::string_view word) {
    return std::string(word);
}

// A hash table by name that can be searched with a string_view.
struct TextHash : std::hash<std::string_view> {
    using is_transparent = void;
};
template <class Value>
using NameMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;
using NameSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

}  // namespace zarel
