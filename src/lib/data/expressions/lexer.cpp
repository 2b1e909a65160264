/*
 * Splits the text of an expression into tokens, one for each call of lexer. What a character means
 * depends on what came before, so the state carries the previous token and the brackets still
 * open. The scan tries signs first, then keywords, and reads a value only where an operand may
 * start. Token texts are views into the caller's text, which must outlive them.
 */
#include "data/expressions/lexer.h"

#include <algorithm>

#include "shell/numparse.h"
#include "shell/settings.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {
namespace {

// Square brackets are missing here because nameLength treats them by their context.
constexpr std::string_view separators = " \t%()-^+*,/|&<>~=";

struct Spelling {
    std::string_view text;
    Token code;
};

// The signs that mean the same wherever they stand.
constexpr Spelling plainSigns[]{
    {"+", Token::Plus},  {"*", Token::Times}, {"%", Token::Remainder}, {"/", Token::Divide},
    {"^", Token::Power}, {")", Token::Close}, {",", Token::Comma},     {"=", Token::Equal},
    {"&", Token::And},   {"|", Token::Or},    {"~", Token::Not},
};

// Words for the signs that the shell would take for itself.
constexpr Spelling keywords[]{
    {"gt", Token::Greater},   {"lt", Token::Less},     {"ge", Token::GreaterEqual},
    {"le", Token::LessEqual}, {"ne", Token::NotEqual}, {"eq", Token::Equal},
    {"or", Token::Or},        {"and", Token::And},     {"not", Token::Not},
};

bool isSeparator(char c) {
    return separators.find(c) != separators.npos;
}

// Text of nothing but blanks gives npos, which the minimum turns into an empty rest.
std::string_view skipBlanks(std::string_view text) {
    return text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
}

// Leaves the text untouched when the sign does not match, so callers can try one sign after
// another.
bool take(std::string_view& text, std::string_view sign) {
    if (!text.starts_with(sign)) return false;
    text.remove_prefix(sign.size());
    return true;
}

// The shell splits a sign of two characters into two words, so blanks may stand before the second.
bool takeSecondSign(std::string_view& text, std::string_view sign) {
    // Works on a copy, so the blanks are consumed only if the second sign follows them.
    std::string_view rest = skipBlanks(text);
    if (!take(rest, sign)) return false;
    text = rest;
    return true;
}

// After such a token a minus is binary, and a further value belongs to the next expression.
bool endsOperand(const ParserToken& token) {
    return token.code == Token::Value || token.code == Token::Close;
}

std::optional<Token> takeComparison(std::string_view& text) {
    const bool less = take(text, "<");
    if (!less && !take(text, ">")) return std::nullopt;
    // Both <> and >< mean not equal.
    if (takeSecondSign(text, less ? ">" : "<")) return Token::NotEqual;
    if (takeSecondSign(text, "=")) return less ? Token::LessEqual : Token::GreaterEqual;
    return less ? Token::Less : Token::Greater;
}

// The innermost open bracket decides how much a closing one takes. In a[b[1]] both are Index, so
// ]] is read as two Close tokens; after [[ it is read as one. A ] with nothing open still gives
// Close.
std::optional<Token> takeBracket(ExpressionLexer& state) {
    std::vector<Token>& open = state.openBrackets;
    if (take(state.rest, "[")) return open.emplace_back(take(state.rest, "[") ? Token::Range : Token::Index);
    if (!take(state.rest, "]")) return std::nullopt;
    if (!open.empty()) {
        if (open.back() == Token::Range) take(state.rest, "]");
        open.pop_back();
    }
    return Token::Close;
}

std::optional<Token> takeSign(ExpressionLexer& state) {
    for (const auto& [sign, code] : plainSigns) {
        if (take(state.rest, sign)) return code;
    }
    // In a - -b the first minus follows a value and is Minus, the second follows Minus and is
    // Negate. Likewise a -b is one difference and not two expressions.
    if (take(state.rest, "-")) return endsOperand(state.last) ? Token::Minus : Token::Negate;

    // After a name a parenthesis opens a call; after any other operand, the next expression.
    if (state.rest.starts_with('(') && (state.last.number || state.last.code == Token::Close)) return Token::End;
    if (take(state.rest, "(")) return Token::Open;

    if (const auto comparison = takeComparison(state.rest)) return comparison;
    return takeBracket(state);
}

// A keyword counts only as a whole word in lower case: orbit stays a name. Since keywords are
// tried before values, a vector called or must be written in quotes.
std::optional<Token> takeKeyword(std::string_view& text) {
    for (const auto& [keyword, code] : keywords) {
        std::string_view rest = text;
        if (take(rest, keyword) && (rest.empty() || isSeparator(rest.front()))) {
            text = rest;
            return code;
        }
    }
    return std::nullopt;
}

// Brackets end a name, except those of a device parameter such as @q1[ic].
std::size_t nameLength(std::string_view text) {
    // In @q1[ic] the @ lets the bracket in and depth pairs it with its end, giving 7 characters; a
    // further ] would end the name. In a[1] the name is a alone.
    bool isParameter = false;
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isSeparator(c) || (c == '[' && !isParameter) || (c == ']' && depth == 0)) return i;
        if (c == '@') isParameter = true;
        if (c == '[') ++depth;
        if (c == ']') --depth;
    }
    return text.size();
}

// Text in quotes is a name even if it looks like a number, because number stays empty. Without a
// closing quote it runs to the end of the text.
ParserToken takeValue(std::string_view& text) {
    const std::string_view start = text;
    if (take(text, "\"")) {
        const std::string_view quoted = text.substr(0, text.find('"'));
        text.remove_prefix(quoted.size());
        take(text, "\"");
        return {Token::Value, quoted};
    }

    // Digits before a colon start the name of a node inside a subcircuit.
    if (const auto number = numparse(text); number && !text.starts_with(':')) {
        // Only the name branch below handles 12:a. It starts again from the saved start, because
        // numparse has already moved the text past the digits.
        if (settings.debug.parser) printTo(stderr, "lexer: double %G\n", *number);
        return {Token::Value, start.substr(0, start.size() - text.size()), number};
    }

    const std::string_view name = start.substr(0, nameLength(start));
    text = start.substr(name.size());
    if (settings.debug.parser) printTo(stderr, "lexer: string %s\n", name);
    return {Token::Value, name};
}

ParserToken scan(ExpressionLexer& state) {
    // Nothing is consumed here. For the parser a[1] is Value, Index, Open, Value, Close: an
    // operator with an operand in parentheses.
    if (state.last.code == Token::Index || state.last.code == Token::Range) return {Token::Open};
    state.rest = skipBlanks(state.rest);
    if (state.rest.empty()) return {Token::End};
    if (const auto sign = takeSign(state)) return {*sign};
    if (const auto keyword = takeKeyword(state.rest)) return {*keyword};
    // The text a b gives Value, End, Value, End. The first End leaves b unread, and as the last
    // token is then End, the next call accepts b.
    return endsOperand(state.last) ? ParserToken{Token::End} : takeValue(state.rest);
}

}  // namespace

// Storing the token is part of the work, as the next scan depends on it.
ParserToken lexer(ExpressionLexer& state) {
    state.last = scan(state);
    if (settings.debug.parser) printTo(stderr, "lexer: token %d\n", state.last.code);
    return state.last;
}

}  // namespace zarel
