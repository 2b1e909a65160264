/*
 * Builds expression trees as flat lists in postfix order: operands come first and the root is the
 * last element, so a+b*c is stored as a b c * +. Larger trees are made by appending to the lists
 * of their operands. Operators and functions are held as pointers to table entries, while a leaf
 * holds its own vectors. A call is resolved here too, and may turn into a different tree from the
 * one that was typed.
 */
#include "data/expressions/nodes.h"

#include <algorithm>
#include <iterator>

#include "data/expressions/functions.h"
#include "data/expressions/operators.h"
#include "data/expressions/user_functions.h"
#include "data/lookup.h"
#include "util/streams.h"

namespace zarel {
namespace {

// A constant is named by its integer part.
Leaf mkconstnode(std::string_view typed, double value) {
    Vector constant{.name = value < maxLength ? std::to_string(static_cast<int>(value)) : txt_format("%G", value),
                    .data = std::vector{value},
                    .plot = currentPlot()};
    return {.typed = std::string(typed), .vectors = {std::move(constant)}, .isNumber = true};
}

Leaf mkvecnode(std::string_view name, const VectorChain& found) {
    Leaf leaf{.typed = std::string(name), .vectors = copiesOf(found)};
    // A name without a vector keeps a nameless-data placeholder, since it may still be part of a
    // call such as i(vcc).
    if (found.empty()) leaf.vectors.push_back({.name = leaf.typed});
    return leaf;
}

// v(a,b) is v(a) - v(b). The tree is read from its root backwards, where every comma comes before its two operands.
EvalTree voltageDifferences(const FunctionEntry* voltage, Subtree nodes) {
    // For v(a,b) the nodes are a b and a comma. Read backwards they give - v b v a, which the
    // final reversal turns into a v b v -.
    EvalTree tree;
    while (!nodes.empty()) {
        if (isComma(nodes.back())) {
            tree.emplace_back(&operatorEntry(Token::Minus));
            nodes = nodes.first(nodes.size() - 1);
        } else {
            const Subtree operand = lastSubtree(nodes);
            tree.emplace_back(voltage);
            tree.insert(tree.end(), operand.rbegin(), operand.rend());
            nodes = nodes.first(nodes.size() - operand.size());
        }
    }
    std::ranges::reverse(tree);
    return tree;
}

}  // namespace

EvalTree ft_elemnode(const ParserToken& value) {
    if (value.number) return {mkconstnode(value.text, *value.number)};
    return {mkvecnode(value.text, vec_fetch(value.text))};
}

EvalTree mkunode(Token number, EvalTree operand) {
    operand.emplace_back(&operatorEntry(number));
    return operand;
}

// The left operand must come first, because the order in the list is all that tells the two apart.
EvalTree mkbnode(Token number, EvalTree left, EvalTree right) {
    std::ranges::move(right, std::back_inserter(left));
    return mkunode(number, std::move(left));
}

std::optional<EvalTree> mkcallnode(std::string_view name, EvalTree argument) {
    if (const FunctionEntry* function = findFunction(txt_tolower(name))) {
        if (function->takesNodeName()) return voltageDifferences(function, argument);
        argument.emplace_back(function);
        return argument;
    }
    // An expansion that exists but is empty ends the search with a failure; only a missing one
    // lets the name be tried as a vector.
    if (auto expansion = udf_expand(name, argument)) return expansion->empty() ? std::nullopt : std::move(expansion);

    // If the root is a leaf, it is the whole argument; only then can the call be the spelling of a
    // vector name.
    const Leaf* leaf = std::get_if<Leaf>(&argument.back());
    if (!leaf) {
        printErr("Error: no function as %s with that arity.\n", name);
        return std::nullopt;
    }
    for (const std::string& whole : callSpellings(name, *leaf)) {
        if (const VectorChain found = vec_fetch(whole); !found.empty()) return EvalTree{mkvecnode(whole, found)};
    }
    printErr("Error: no such function as %s.\n", name);
    return std::nullopt;
}

}  // namespace zarel
