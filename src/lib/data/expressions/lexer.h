// The lexer of the expression language.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace zarel {

// The codes are also the rows and columns of the parser's action table.
enum class Token {
    End,  // of one expression: the end of the text, or a value that follows a value
    Plus,
    Minus,
    Times,
    Remainder,
    Divide,
    Power,
    Negate,
    Open,
    Close,  // ")", "]" or "]]"
    Comma,
    Value,
    Equal,
    Greater,
    Less,
    GreaterEqual,
    LessEqual,
    NotEqual,
    And,
    Or,
    Not,
    Index,  // "["; an Open follows that is not in the text
    Range,  // "[["; likewise
};

struct ParserToken {
    Token code = Token::End;
    std::string_view text{};         // of a value, without its quotes
    std::optional<double> number{};  // of a value that is no name
};

struct ExpressionLexer {
    std::string_view rest;  // the text that has not been read
    ParserToken last{};
    std::vector<Token> openBrackets{};  // Index or Range, the innermost last
};

// Reads the next token. An End before the end of the text consumes nothing, and the next expression starts there.
ParserToken lexer(ExpressionLexer& state);

}  // namespace zarel
