/*
 * Takes flat postfix trees apart and turns them back into text, next to two small helpers that
 * copy vectors and spell call names. Finding a subtree reads the nodes backwards and relies on the
 * operand count of each; printing reads them forwards and keeps a stack of finished texts. No tree
 * is changed here.
 */
#include "data/expressions/tree.h"

#include "data/expressions/functions.h"
#include "data/expressions/operators.h"
#include "util/streams.h"

namespace zarel {
namespace {

std::size_t operandCount(const EvalNode& node) {
    if (std::holds_alternative<Leaf>(node)) return 0;
    const auto* entry = std::get_if<const OperatorEntry*>(&node);
    return entry && (*entry)->binary ? 2 : 1;
}

}  // namespace

std::vector<Vector> copiesOf(const VectorChain& chain) {
    std::vector<Vector> copies;
    copies.reserve(chain.size());
    for (const VectorRef& vector : chain) copies.push_back(vec_clone(*vector));
    return copies;
}

std::vector<std::string> callSpellings(std::string_view function, const Leaf& argument) {
    std::vector<std::string> names{txt_format("%s(%s)", function, argument.typed)};
    const std::string& integerName = argument.vectors.front().name;
    // The second spelling is added only when it differs, so that the list never holds one name
    // twice.
    if (argument.isNumber && integerName != argument.typed) {
        names.push_back(txt_format("%s(%s)", function, integerName));
    }
    return names;
}

Subtree lastSubtree(Subtree nodes) {
    std::size_t start = nodes.size();
    // Each node read fills one gap and opens as many as it has operands. For a b + the count goes
    // 1, 2, 1, 0 and the start ends at a. The nodes must end in a complete tree, or the index
    // would run below zero.
    for (std::size_t missing = 1; missing > 0; --missing) missing += operandCount(nodes[--start]);
    return nodes.subspan(start);
}

bool isComma(const EvalNode& node) {
    const auto* entry = std::get_if<const OperatorEntry*>(&node);
    return entry && (*entry)->number == Token::Comma;
}

void ptree_print(Subtree tree, std::FILE* stream) {
    std::vector<std::string> texts;
    for (const EvalNode& node : tree) {
        if (const auto* leaf = std::get_if<Leaf>(&node)) {
            texts.push_back(leaf->vectors.front().name);
        } else if (const auto* function = std::get_if<const FunctionEntry*>(&node)) {
            texts.back() = txt_format("%s (%s)", (*function)->name, texts.back());
        } else if (const auto* entry = std::get<const OperatorEntry*>(node); entry->unary) {
            texts.back() = txt_format("%s(%s)", entry->symbol, texts.back());
        } else {
            // The right operand was finished last, so it lies on top: a b - gives (a)-(b).
            const std::string right = std::move(texts.back());
            texts.pop_back();
            texts.back() = txt_format("(%s)%s(%s)", texts.back(), entry->symbol, right);
        }
    }
    writeText(stream, texts.back());
}

}  // namespace zarel
