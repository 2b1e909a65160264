// Expression trees.
//
// A tree is stored flat, in postfix order: the operands of a node stand directly before it and the root comes last.
// Copying, evaluating and releasing a tree are therefore plain loops, however deep it is.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/vector.h"

namespace zarel {

struct FunctionEntry;
struct OperatorEntry;

// A number or a name, with the values that it had when it was parsed.
struct Leaf {
    std::string typed;            // the number or name as the user wrote it
    std::vector<Vector> vectors;  // never empty; an unknown name has one vector of length 0
    bool isNumber = false;

    bool isPlaceholder() const { return vectors.front().length() == 0; }
};

using EvalNode = std::variant<Leaf, const FunctionEntry*, const OperatorEntry*>;
using EvalTree = std::vector<EvalNode>;
using Subtree = std::span<const EvalNode>;

struct Expression {
    std::string text;  // as typed, without white space
    EvalTree tree;
};

// Temporary copies of the vectors, not linked, which share their data.
std::vector<Vector> copiesOf(const VectorChain& chain);

// The vector names that function(argument) may stand for, the better first: with the argument as typed and, for a
// number, with its integer name.
std::vector<std::string> callSpellings(std::string_view function, const Leaf& argument);

// The subtree whose root is the last of these nodes.
Subtree lastSubtree(Subtree nodes);

// Whether the node is the "," operator, which also joins the arguments of a call.
bool isComma(const EvalNode& node);

// Prints the tree in infix form, with every operand in parentheses.
void ptree_print(Subtree tree, std::FILE* stream);

}  // namespace zarel
