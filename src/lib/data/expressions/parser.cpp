#include "data/expressions/parser.h"

#include <optional>
#include <utility>

#include "data/expressions/lexer.h"
#include "data/expressions/nodes.h"
#include "shell/words.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {
namespace {

enum class Action : char { Shift = 'S', Match = 'M', Reduce = 'R', Error = 'E' };

// What to do, by the topmost sign on the stack (row) and the incoming token (column, in the order of the rows).
// From the loosest to the tightest binding: | & comparisons ~ , (+ -) (* % /) ^ neg ([ [[). "," and "^" group to the
// right. Match shifts a closing parenthesis onto its opening one.
constexpr std::string_view actionTable[]{
    "ESSSSSSSSESSSSSSSSSSSSS",  // end
    "RRRSSSSSSRRSRRRRRRRRRSS",  // +
    "RRRSSSSSSRRSRRRRRRRRRSS",  // -
    "RRRRRRSSSRRSRRRRRRRRRSS",  // *
    "RRRRRRSSSRRSRRRRRRRRRSS",  // %
    "RRRRRRSSSRRSRRRRRRRRRSS",  // /
    "RRRRRRSSSRRSRRRRRRRRRSS",  // ^
    "RRRRRRRRSRRSRRRRRRRRRSS",  // neg
    "ESSSSSSSSMSSSSSSSSSSSSS",  // (
    "RRRRRRRRERRERRRRRRRRRRR",  // )
    "RSSSSSSSSRSSRRRRRRRRRSS",  // ,
    "RRRRRRRRRRRERRRRRRRRRRR",  // value
    "RSSSSSSSSRSSRRRRRRRRSSS",  // =
    "RSSSSSSSSRSSRRRRRRRRSSS",  // >
    "RSSSSSSSSRSSRRRRRRRRSSS",  // <
    "RSSSSSSSSRSSRRRRRRRRSSS",  // >=
    "RSSSSSSSSRSSRRRRRRRRSSS",  // <=
    "RSSSSSSSSRSSRRRRRRRRSSS",  // <>
    "RSSSSSSSSRSSSSSSSSRRSSS",  // &
    "RSSSSSSSSRSSSSSSSSSRSSS",  // |
    "RSSSSSSSSRSSRRRRRRRRRSS",  // ~
    "RRRRRRRRSRRSRRRRRRRRRRS",  // [
    "RRRRRRRRSRRSRRRRRRRRRRR",  // [[
};

constexpr std::size_t stackLimit = 200;

// A value on the stack. A name stays a token until it is clear that no call follows.
using Operand = std::variant<ParserToken, EvalTree>;

// A sign on the stack, with the value that follows it. Two values never follow each other.
struct StackEntry {
    Token sign;
    std::optional<Operand> operand{};
};

struct Parser {
    ExpressionLexer input;
    std::vector<StackEntry> stack{};
    std::size_t stacked = 0;  // signs and values
};

std::nullopt_t notUnderstood() {
    printErr("Syntax error: expression not understood.\n");
    return std::nullopt;
}

void shift(Parser& parser, const ParserToken& token) {
    if (token.code == Token::Value) {
        parser.stack.back().operand = token;
    } else {
        parser.stack.push_back({token.code});
    }
    ++parser.stacked;
}

Token popSign(Parser& parser) {
    const Token sign = parser.stack.back().sign;
    parser.stack.pop_back();
    --parser.stacked;
    return sign;
}

// Takes the value off the top of the stack, if one is there.
std::optional<Operand> popOperand(Parser& parser) {
    if (parser.stack.back().operand) --parser.stacked;
    return std::exchange(parser.stack.back().operand, std::nullopt);
}

EvalTree treeOf(Operand operand) {
    if (const auto* token = std::get_if<ParserToken>(&operand)) return ft_elemnode(*token);
    return std::get<EvalTree>(std::move(operand));
}

// Takes the topmost operator, or pair of parentheses, off the stack with the values around it and makes their tree.
std::optional<EvalTree> popHandle(Parser& parser) {
    if (parser.stack.back().sign == Token::Close) popSign(parser);
    std::optional<Operand> right = popOperand(parser);
    const Token sign = popSign(parser);
    std::optional<Operand> left = popOperand(parser);
    if (!right) return notUnderstood();

    // The lexer lets no value but a name stand before an opening parenthesis.
    if (sign == Token::Open) {
        EvalTree inner = treeOf(std::move(*right));
        if (!left) return inner;
        return mkcallnode(std::get<ParserToken>(*left).text, std::move(inner));
    }

    const bool unary = sign == Token::Negate || sign == Token::Not;
    if (unary == left.has_value()) return notUnderstood();
    if (unary) return mkunode(sign, treeOf(std::move(*right)));
    EvalTree first = treeOf(std::move(*left));
    return mkbnode(sign, std::move(first), treeOf(std::move(*right)));
}

bool reduce(Parser& parser) {
    std::optional<EvalTree> tree = popHandle(parser);
    if (!tree) return false;
    parser.stack.back().operand = std::move(*tree);
    ++parser.stacked;
    return true;
}

// Parses one expression by operator precedence.
std::optional<EvalTree> ft_exprparse(Parser& parser) {
    shift(parser, {Token::End});
    ParserToken next = lexer(parser.input);
    while (next.code != Token::End || parser.stacked > 2) {
        const Action action{actionTable[static_cast<int>(parser.stack.back().sign)][static_cast<int>(next.code)]};
        if (action == Action::Error) {
            printErr("Syntax error: parsing expression.\n");
            return std::nullopt;
        }
        if (action == Action::Reduce) {
            if (!reduce(parser)) return std::nullopt;
        } else if (parser.stacked == stackLimit) {
            printErr("Error: stack overflow\n");
            return std::nullopt;
        } else {
            shift(parser, next);
            next = lexer(parser.input);
        }
    }
    std::optional<Operand> result = popOperand(parser);
    popSign(parser);
    if (!result) return notUnderstood();
    return treeOf(std::move(*result));
}

// Whether every name is that of a vector; the first that is not is reported.
bool checkvalid(std::span<const Expression> expressions) {
    for (const Expression& expression : expressions) {
        for (const EvalNode& node : expression.tree) {
            const Leaf* leaf = std::get_if<Leaf>(&node);
            if (!leaf || !leaf->isPlaceholder()) continue;
            const std::string& name = leaf->vectors.front().name;
            if (name == "list") continue;
            printErr("Error: %s: %s.\n", name, name == "all" ? "no matching vectors" : "no such vector");
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<Expression> ft_parselist(std::span<const std::string> words, NameCheck check) {
    if (words.empty()) {
        printErr("Warning: NULL arithmetic expression\n");
        return {};
    }
    const std::string text = wlist_join(words);
    Parser parser{{text}};
    std::vector<Expression> expressions;
    do {
        const std::string_view start = parser.input.rest;
        std::optional<EvalTree> tree = ft_exprparse(parser);
        if (!tree) return {};
        std::string source(start.substr(0, start.size() - parser.input.rest.size()));
        std::erase_if(source, isSpace);
        expressions.push_back({std::move(source), std::move(*tree)});
    } while (!parser.input.rest.empty());

    if (check == NameCheck::On && !checkvalid(expressions)) return {};
    return expressions;
}

}  // namespace zarel
