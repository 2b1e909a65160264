/*
 * Evaluates an expression tree stored as a flat sequence in which operands come before the
 * operation that uses them. One pass over the nodes pushes the values of leaves on a stack, and
 * functions and operators replace their operands there with a result. An empty value signals
 * failure and ends the pass. The other entry points build on this pass: they link the results as
 * vectors, join several expressions into one chain or reduce them to a truth value.
 */
#include "data/expressions/evaluator.h"

#include <algorithm>

#include "data/expressions/functions.h"
#include "data/expressions/operators.h"
#include "data/expressions/parser.h"
#include "data/plot.h"
#include "shell/settings.h"
#include "util/interrupt.h"
#include "util/streams.h"

namespace zarel {
namespace {

// One vector, or the matches of a wildcard; empty after a failure.
using Value = std::vector<Vector>;

bool isVoltageCall(const EvalNode& node) {
    const auto* function = std::get_if<const FunctionEntry*>(&node);
    return function && (*function)->takesNodeName();
}

// An argument's last node stands directly before its function, so looking at neighbours is enough:
// in v(a+b) the node before v is the operator, not a leaf, and the call is refused.
bool hasBadVoltageCall(Subtree tree) {
    const auto isBad = [](const EvalNode& argument, const EvalNode& node) {
        return isVoltageCall(node) && !std::holds_alternative<Leaf>(argument);
    };
    return std::ranges::adjacent_find(tree, isBad) != tree.end();
}

Value pop(std::vector<Value>& stack) {
    Value top = std::move(stack.back());
    stack.pop_back();
    return top;
}

// A leaf from the body of a user-defined function may have outlived its plot.
Value leafValue(const Leaf& leaf) {
    Value value = leaf.vectors;
    // The value is a copy, so the plot is replaced here without changing the tree.
    for (Vector& vector : value) {
        if (vector.plot.expired()) vector.plot = currentPlot();
    }
    return value;
}

// The value of a node whose operands are on the stack, which loses them.
Value evaluateNode(const EvalNode& node, std::vector<Value>& stack) {
    if (const auto* leaf = std::get_if<Leaf>(&node)) return leafValue(*leaf);
    if (const auto* function = std::get_if<const FunctionEntry*>(&node)) return ft_callfunc(**function, pop(stack));
    const OperatorEntry& entry = *std::get<const OperatorEntry*>(node);
    if (entry.unary) return entry.unary(pop(stack));

    // The right operand was pushed last and must come off first, or a-b would become b-a.
    const Value right = pop(stack);
    Value value;
    if (auto result = applyBinary(entry, pop(stack), right)) value.push_back(std::move(*result));
    return value;
}

bool hasNonZero(const Vector& vector) {
    // A complex element counts as soon as either part is non-zero, and so does NaN.
    return vector.data.visit([](auto values) { return std::ranges::any_of(values, [](auto x) { return x != 0.0; }); });
}

}  // namespace

std::vector<Vector> ft_values(const Expression& expression) {
    const EvalTree& tree = expression.tree;
    if (hasBadVoltageCall(tree)) {
        printErr("Error: bad v() syntax\n");
        return {};
    }

    std::vector<Value> stack;
    for (auto next = tree.begin(); next != tree.end();) {
        throwIfInterrupted();
        const EvalNode& node = *next++;
        // A leaf before v names a node and is not evaluated as a vector. Both nodes are consumed
        // together, which keeps the v entry, a row without a callback, away from evaluateNode.
        const bool namesNode = next != tree.end() && isVoltageCall(*next);
        if (namesNode) ++next;
        Value value = namesNode ? nodeVoltage(std::get<Leaf>(node)) : evaluateNode(node, stack);
        if (value.empty()) return {};

        // Only the final value takes the expression's text as its name; several wildcard matches
        // keep their own.
        if (next == tree.end() && value.size() == 1 && !settings.debug.eval) value.front().name = expression.text;
        // Operators repeat the last element of the shorter operand and so need at least one.
        if (value.front().length() == 0) {
            printErr("Error: no such vector %s\n", value.front().name);
            return {};
        }
        stack.push_back(std::move(value));
    }
    return pop(stack);
}

VectorChain ft_evaluate(const Expression& expression) {
    VectorChain chain;
    for (Vector& vector : ft_values(expression)) chain.push_back(vec_new(std::move(vector)));
    return chain;
}

std::optional<VectorChain> ft_evaluatelist(std::span<const std::string> words) {
    VectorChain all;
    for (const Expression& expression : ft_parselist(words, NameCheck::On)) {
        const VectorChain chain = ft_evaluate(expression);
        // One failure also discards the chains gathered from earlier expressions.
        if (chain.empty()) return std::nullopt;
        all.insert(all.end(), chain.begin(), chain.end());
    }
    if (all.empty()) return std::nullopt;
    return all;
}

bool ft_istrue(std::span<const std::string> words) {
    // The search stops at the first true expression, leaving later ones unevaluated; one that
    // fails counts as false.
    return std::ranges::any_of(ft_parselist(words, NameCheck::On), [](const Expression& expression) {
        return std::ranges::any_of(ft_values(expression), hasNonZero);
    });
}

}  // namespace zarel
