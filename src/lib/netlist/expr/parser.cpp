// An operator-precedence parser: the topmost operator on the stack and the incoming token decide whether the token is
// pushed or the top of the stack is reduced to one value.
#include "netlist/expr/parser.h"

#include <algorithm>
#include <array>
#include <map>
#include <numbers>
#include <variant>

#include "engine/circuit.h"
#include "engine/simulator.h"
#include "netlist/expr/derive.h"
#include "netlist/expr/evaluate.h"
#include "netlist/tokens.h"
#include "netlist/values.h"

namespace zarel {
namespace {

// Counts the End entry at the bottom too. Nesting and chains of "^" fill the stack, but a long sum
// does not: in 1+2+3 the second "+" first reduces 1+2, so there are never more than four entries.
constexpr std::size_t stackLimit = 200;

// The operators with two operands have the numbers of their ExprKind.
enum TokenCode { End, Plus, Minus, Times, Over, Caret, UnaryMinus, Open, Close, Value, Comma };

struct ExprToken {
    TokenCode code;
    std::variant<double, std::string_view, ExprId> value;  // a number, a word, or what has been parsed already

    bool isWord() const { return std::holds_alternative<std::string_view>(value); }
};

enum Action : char { Shift = '<', ShiftClose = '=', Reduce = '>', Reject = '!' };

// The row is the topmost operator, the column the incoming token. After 2+3 a "*" finds "<" and is
// pushed, so the product is reduced first; after 2*3 a "+" finds ">". "^" against itself is "<",
// so 2^3^2 is 2^(3^2), while unary minus against "^" is ">", so -2^2 is (-2)^2 = 4.
Action actionFor(TokenCode onStack, TokenCode incoming) {
    constexpr std::array<std::string_view, Comma + 1> actions{
        // incoming: end + - * / ^ unary ( ) value ,
        "!<<<<<<<!<!",  // end
        ">>><<<<<><>",  // +
        ">>><<<<<><>",  // -
        ">>>>><<<><>",  // *
        ">>>>><<<><>",  // /
        ">>>>><<<><>",  // ^
        ">>>>>>><><!",  // unary minus
        "!<<<<<<<=<<",  // (
        ">>>>>>>!>!>",  // )
        ">>>>>>>>>!>",  // value
        "><<<<<<<><>",  // ,
    };
    return static_cast<Action>(actions[onStack][incoming]);
}

std::optional<TokenCode> punctuationCode(char c) {
    switch (c) {
        case '+': return Plus;
        case '-': return Minus;
        case '*': return Times;
        case '/': return Over;
        case '^': return Caret;
        case '(': return Open;
        case ')': return Close;
        case ',': return Comma;
        default: return std::nullopt;
    }
}

std::nullopt_t syntaxError() {
    printErr("Syntax error.\n");
    return std::nullopt;
}

// Holds the state of one parse: the stack, the nodes made so far and the numbered variables. The
// caller's cursor advances as tokens are taken. The stack is not reset at the end, so one object
// parses one expression.
class Parser {
public:
    Parser(const ParseTarget& target, std::string_view& cursor) : target_(target), cursor_(cursor) {}

    std::optional<ExprId> et_parse();

    ExprNodes nodes;
    std::vector<ExprVariable> variables;

private:
    std::optional<ExprToken> et_lex();
    std::optional<ExprToken> lexValue();
    std::optional<ExprId> voltage();
    std::optional<ExprId> current();
    ExprId nodeVoltage(std::string_view name);
    ExprId variable(const ExprVariable& wanted);

    // The End at the bottom is no value, so the step down cannot leave the stack.
    std::size_t operatorAtOrBelow(std::size_t at) const { return stack_[at].code == Value ? at - 1 : at; }
    std::size_t handleStart() const;
    std::optional<ExprId> reduce(std::span<const ExprToken> handle);
    ExprId et_tokval(const ExprToken& token);
    ExprId et_mkleaf(std::string_view word);
    std::optional<ExprId> et_mkcall(std::string_view name, ExprId argument);
    ExprId et_mkop(ExprKind kind, ExprId left, ExprId right);

    const ParseTarget& target_;
    std::string_view& cursor_;
    std::vector<ExprToken> stack_{{End}};  // two values never lie next to each other
    std::map<std::pair<ExprVariableKind, std::string_view>, std::size_t> variableIndex_;
};

// v(a)*v(a) makes two nodes with one variable number, and so needs one argument and one
// derivative. The kind in the key keeps v(x) and i(x) apart.
ExprId Parser::variable(const ExprVariable& wanted) {
    const std::string_view name = wanted.node ? wanted.node->name : wanted.name;
    const auto [entry, isNew] = variableIndex_.try_emplace({wanted.kind, name}, variables.size());
    if (isNew) variables.push_back(wanted);
    return addNode(nodes, {.kind = ExprKind::Variable, .variable = entry->second});
}

ExprId Parser::nodeVoltage(std::string_view name) {
    return variable({.kind = ExprVariableKind::NodeVoltage, .node = &nl_symtab_node(target_, name)});
}

// The arguments of v() and i() are names, whatever they look like.
std::optional<ExprId> Parser::voltage() {
    const std::string_view first = takeArgumentName(cursor_);
    const bool hasComma = take(cursor_, ',');
    const std::string_view second = takeArgumentName(cursor_);
    if (first.empty() || (hasComma && second.empty()) || !take(cursor_, ')')) {
        printErr("Error: badly formed node voltage\n");
        return std::nullopt;
    }
    const ExprId positive = nodeVoltage(first);
    return second.empty() ? positive : et_mkop(ExprKind::Subtract, positive, nodeVoltage(second));
}

std::optional<ExprId> Parser::current() {
    const std::string_view source = takeArgumentName(cursor_);
    if (source.empty() || !take(cursor_, ')')) {
        printErr("Error: badly formed branch current\n");
        return std::nullopt;
    }
    return variable({.kind = ExprVariableKind::BranchCurrent, .name = nl_symtab_name(target_.symbols, source)});
}

std::optional<ExprToken> Parser::lexValue() {
    if (const std::optional<double> number = takeNumber(cursor_)) return ExprToken{Value, *number};

    const std::string_view word = takeWhile(cursor_, [](char c) { return !isBlank(c) && !punctuationCode(c); });
    takeWhile(cursor_, isBlank);
    const bool isVoltage = txt_ciequal(word, "v");
    // Without the parenthesis, v and i are ordinary words. With it the whole reference is taken
    // here, so the parser sees one value and none of the commas or signs inside.
    if (!(isVoltage || txt_ciequal(word, "i")) || !take(cursor_, '(')) return ExprToken{Value, word};

    const std::optional<ExprId> reference = isVoltage ? voltage() : current();
    if (!reference) return std::nullopt;
    return ExprToken{Value, *reference};
}

// Called right after a push, so the top of the stack is the token before.
std::optional<ExprToken> Parser::et_lex() {
    takeWhile(cursor_, [](char c) { return isBlank(c) || c == '='; });
    if (cursor_.empty()) return ExprToken{End};

    const ExprToken& previous = stack_.back();
    // Tells subtraction from unary minus and finds the end of the expression: 2--3 is 2 - (-3),
    // and in "v(a) 5" the 5 gives End and stays at the cursor.
    const bool afterOperand = previous.code == Value || previous.code == Close;
    const std::optional<TokenCode> code = punctuationCode(cursor_.front());
    if (!code) return afterOperand ? ExprToken{End} : lexValue();
    if (code == Open && afterOperand && !previous.isWord()) return ExprToken{End};
    cursor_.remove_prefix(1);
    return ExprToken{code == Minus && !afterOperand ? UnaryMinus : *code};
}

ExprId Parser::et_mkleaf(std::string_view word) {
    const std::string name = txt_tolower(word);
    const auto& signals = target_.simulator.specialSignals;
    // Special signals come first, so one named "e" or "pi" would hide the constant.
    if (std::ranges::find(signals, name) != signals.end()) {
        return variable({.kind = ExprVariableKind::SpecialSignal, .name = nl_symtab_name(target_.symbols, name)});
    }
    if (name == "e") return et_mkcon(nodes, std::numbers::e);
    if (name == "pi") return et_mkcon(nodes, std::numbers::pi);
    // No error yet: et_check finds this node and refuses the tree.
    return addNode(nodes, {ExprKind::BareName});
}

// A number or word becomes a node only when it is reduced, which leaves the word before a
// parenthesis free to be a function name.
ExprId Parser::et_tokval(const ExprToken& token) {
    if (const double* number = std::get_if<double>(&token.value)) return et_mkcon(nodes, *number);
    if (token.isWord()) return et_mkleaf(std::get<std::string_view>(token.value));
    return std::get<ExprId>(token.value);
}

std::optional<ExprId> Parser::et_mkcall(std::string_view name, ExprId argument) {
    const std::string lower = txt_tolower(name);
    if (const std::optional<ExprFunction> function = functionNamed(lower)) {
        return addNode(nodes, {.kind = ExprKind::Call, .function = *function, .left = argument});
    }
    printErr("Error: no such function '%s'\n", lower);
    return std::nullopt;
}

// Unlike et_mkbin, this simplifies nothing. For 0*foo et_mkbin would return the 0, and et_check
// would not see the unknown word; an operand out of range would likewise go unreported.
ExprId Parser::et_mkop(ExprKind kind, ExprId left, ExprId right) {
    return addNode(nodes, {.kind = kind, .left = left, .right = right});
}

// The handle is the topmost operator or pair of parentheses, with the values around it.
std::size_t Parser::handleStart() const {
    // With End 1 + 2 on the stack, the top value leads to the "+" at 2 and the value before it to
    // the End at 0, so the handle starts at 1. From a closing parenthesis the search goes on to
    // the opening one, and a function name before that is included.
    std::size_t start = operatorAtOrBelow(stack_.size() - 1);
    if (stack_[start].code == Close) start = operatorAtOrBelow(start - 1);
    return operatorAtOrBelow(start - 1) + 1;
}

std::optional<ExprId> Parser::reduce(std::span<const ExprToken> handle) {
    const auto reads = [&](std::initializer_list<TokenCode> shape) {
        return std::ranges::equal(handle, shape, {}, &ExprToken::code);
    };
    if (reads({UnaryMinus, Value})) return et_mkcall("-", et_tokval(handle[1]));
    if (reads({Open, Value, Close})) return et_tokval(handle[1]);
    if (reads({Value, Open, Value, Close})) {
        // handle[0] is a word here, since et_lex returns Open after a value only when that value
        // is one.
        return et_mkcall(std::get<std::string_view>(handle[0].value), et_tokval(handle[2]));
    }
    // The middle code is compared with itself, so this asks only for a value on either side.
    // Incomplete input such as "2+" or "()" fails here.
    if (handle.size() != 3 || !reads({Value, handle[1].code, Value})) return syntaxError();
    // Made in a statement of its own: the order in which arguments are evaluated is unspecified,
    // and the order of the nodes would depend on it.
    const ExprId left = et_tokval(handle[0]);
    // A comma has the number of ExprKind::Pair, so sin(1,2) builds a pair, which et_check then
    // refuses.
    return et_mkop(static_cast<ExprKind>(handle[1].code), left, et_tokval(handle[2]));
}

std::optional<ExprId> Parser::et_parse() {
    std::optional<ExprToken> token = et_lex();
    while (token) {
        // The parse is done when End arrives and a single value is left above the bottom. Until
        // then End forces reductions: for 1+2*3 first the product, then the sum.
        if (token->code == End && stack_.size() == 2 && stack_.back().code == Value) return et_tokval(stack_.back());

        const Action action = actionFor(stack_[operatorAtOrBelow(stack_.size() - 1)].code, token->code);
        if (action == Reject) return syntaxError();
        if (action == Reduce) {
            const std::size_t start = handleStart();
            const std::optional<ExprId> node = reduce(std::span(stack_).subspan(start));
            if (!node) break;
            stack_.resize(start);
            // The incoming token is kept for the next round, as several reductions may precede its
            // push.
            stack_.push_back({Value, *node});
        } else if (stack_.size() == stackLimit) {
            printErr("Error: stack overflow\n");
            break;
        } else {
            stack_.push_back(*token);
            token = et_lex();
        }
    }
    return std::nullopt;
}

// Whether the tree is free of the nodes that exist only while parsing. The leftmost one decides the message.
bool et_check(const ExprNodes& nodes, ExprId root) {
    // A stack of its own instead of recursion, so a long expression cannot exhaust the call stack.
    // The right operand is pushed first so that the left one is visited first.
    for (std::vector<ExprId> pending{root}; !pending.empty();) {
        const ExprNode& node = nodes[pending.back()];
        pending.pop_back();
        if (node.kind == ExprKind::Pair) printErr("Internal error: bad node type %d\n", node.kind);
        if (node.kind == ExprKind::Pair || node.kind == ExprKind::BareName) return false;
        if (node.isOperator()) pending.push_back(node.right);
        if (node.hasOperands()) pending.push_back(node.left);
    }
    return true;
}

}  // namespace

ExprTreeRef et_build(const ParseTarget& target, std::string_view& cursor) {
    Parser parser(target, cursor);
    const std::optional<ExprId> root = parser.et_parse();
    if (!root || !et_check(parser.nodes, *root)) return nullptr;

    // Appends to parser.nodes without moving the root's place, so makeProgram has to come after
    // it.
    std::vector<ExprId> derivatives = et_derive(parser.nodes, *root, parser.variables.size());
    // The closure owns the program and is mutable because each evaluation overwrites the results
    // in it; two evaluations of the same closure must not overlap.
    auto evaluate = [program = makeProgram(parser.nodes, *root, std::move(derivatives))](auto&&... arguments) mutable {
        return et_eval_all(program, arguments...);
    };
    return std::make_shared<const ExprTree>(ExprTree{std::move(parser.variables), std::move(evaluate)});
}

}  // namespace zarel
