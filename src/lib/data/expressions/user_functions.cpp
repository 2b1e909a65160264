/*
 * Keeps user-defined functions as parsed trees and puts arguments into them when a call is parsed.
 * A definition is split into head and body, the body goes through the expression parser, and the
 * resulting tree is stored in a shared list. An expansion splits the argument tree at its commas,
 * picks the definition by their number and copies the body. Calls inside a body are expanded
 * before it is stored, so redefining a function leaves the bodies that used it as they were.
 */
#include "data/expressions/user_functions.h"

#include <algorithm>
#include <iterator>
#include <list>

#include "data/expressions/functions.h"
#include "data/expressions/parser.h"
#include "shell/keywords.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {
namespace {

struct UserFunction {
    std::string name;
    std::vector<std::string> formals;
    EvalTree body;  // a formal is a placeholder; every other leaf has the value that it had at the definition
};

std::list<UserFunction> definitions;  // newest first

// Every use of a formal copies its argument, so nested calls grow exponentially. This many nodes are refused.
constexpr std::size_t expansionLimit = 2'000'000;

// Head and body of each definition. With comparisons that give 1 or 0, max(3,5) is 0 * 3 + 1 * 5 =
// 5. One of the two comparisons includes equality, so max(4,4) counts its value once and gives 4,
// not 0 or 8.
constexpr const char* predefined[][2]{
    {"max(x,y)", "(x gt y) * x + (x le y) * y"},
    {"min(x,y)", "(x lt y) * x + (x ge y) * y"},
    {"vdb(x)", "db(v(x))"},
    {"vdb(x,y)", "db(v(x) - v(y))"},
    {"vi(x)", "im(v(x))"},
    {"vi(x,y)", "im(v(x) - v(y))"},
    {"vm(x)", "mag(v(x))"},
    {"vm(x,y)", "mag(v(x) - v(y))"},
    {"vp(x)", "ph(v(x))"},
    {"vp(x,y)", "ph(v(x) - v(y))"},
    {"vr(x)", "re(v(x))"},
    {"vr(x,y)", "re(v(x) - v(y))"},
};

auto findDefinition(std::string_view name, std::size_t arity) {
    return std::ranges::find_if(definitions, [=](const UserFunction& function) {
        return function.name == name && function.formals.size() == arity;
    });
}

void udf_print(const UserFunction& function) {
    printOut("%s (", function.name);
    for (std::size_t i = 0; i < function.formals.size(); ++i) printOut("%s%s", i > 0 ? ", " : "", function.formals[i]);
    printOut(") = ");
    ptree_print(function.body, cp_outputstream);
    printOut("\n");
}

// Prints the definitions of that name, or all for an empty one.
void udf_list(std::string_view name) {
    for (const UserFunction& function : definitions) {
        if (name.empty() || function.name == name) udf_print(function);
    }
}

struct DefinitionText {
    std::string head;  // "name(a,b", without the closing parenthesis
    WordChain body;
};

// Joins words into the head up to the first closing parenthesis and leaves the rest as the body.
// The words "f(x," "y)x" "+y" give the head "f(x,y" and the body "x" "+y". Without a closing
// parenthesis everything lands in the head and the body stays empty, which com_define takes as a
// request to list.
DefinitionText splitDefinition(const WordChain& words) {
    DefinitionText text;
    for (auto word = words.begin(); word != words.end(); ++word) {
        const std::size_t close = word->find(')');
        text.head += word->substr(0, close);
        if (close == word->npos) continue;
        if (close + 1 < word->size()) text.body.push_back(word->substr(close + 1));
        text.body.insert(text.body.end(), word + 1, words.end());
        break;
    }
    return text;
}

std::vector<std::string> formalsOf(std::string_view head) {
    std::vector<std::string> formals;
    if (head.ends_with('(')) return formals;
    // Walks from separator to separator: in "f(a,b" it starts at the parenthesis, cuts out "a" up
    // to the comma, then "b" up to the end. A head without a parenthesis has no formals, like one
    // that ends with it.
    for (std::size_t before = head.find('('); before != head.npos;) {
        const std::size_t after = head.find(',', before + 1);
        formals.emplace_back(txt_trim(head.substr(0, after).substr(before + 1)));
        before = after;
    }
    return formals;
}

// A body keeps the first vector of each leaf, without its scale and its drawing hints.
void udf_keepvalues(EvalTree& body) {
    for (EvalNode& node : body) {
        Leaf* leaf = std::get_if<Leaf>(&node);
        if (!leaf) continue;
        const Vector& first = leaf->vectors.front();
        Vector kept{.name = first.name, .type = first.type, .data = first.data, .plot = first.plot};
        if (!first.shape().empty()) kept.details = VectorDetails{.shape = first.shape()};
        // The assignment destroys the vector that `first` refers to, so the kept one must be
        // complete by now.
        leaf->vectors = {std::move(kept)};
    }
}

// "," groups to the right, so each comma has one argument on its left and the remaining ones on its right.
std::vector<Subtree> splitArguments(Subtree tree) {
    std::vector<Subtree> arguments;
    // The arguments a, b, c arrive as a b c , , in postfix order. Without the last comma, the last
    // subtree is b c , and what stands before it is a; the next round gives b, and c remains. A
    // tree without a comma at its root is one argument. The results are views into the caller's
    // nodes.
    while (isComma(tree.back())) {
        const Subtree operands = tree.first(tree.size() - 1);
        tree = lastSubtree(operands);
        arguments.push_back(operands.first(operands.size() - tree.size()));
    }
    arguments.push_back(tree);
    return arguments;
}

// The body with a copy of the argument in the place of each formal.
EvalTree trcopy(const UserFunction& function, std::span<const Subtree> arguments) {
    const auto replacement = [&](const EvalNode& node) {
        const Leaf* leaf = std::get_if<Leaf>(&node);
        if (!leaf || !leaf->isPlaceholder()) return Subtree(&node, 1);
        const auto formal = std::ranges::find(function.formals, leaf->typed);
        // The position of the formal is the index of its argument, so there must be as many
        // arguments as formals; udf_expand ensures this by its search. A placeholder that is no
        // formal is copied as it stands.
        return formal == function.formals.end() ? Subtree(&node, 1) : arguments[formal - function.formals.begin()];
    };
    std::size_t size = 0;
    // The size is added up before anything is copied, so a refused expansion costs no memory for
    // its tree. The body of max has 11 nodes, three of them x and three y: max(a,b) takes 11, and
    // max(max(a,b),c) takes 3 * 11 + 3 + 5 = 41.
    for (const EvalNode& node : function.body) size += replacement(node).size();
    if (size >= expansionLimit) {
        printErr("Error: the expansion of %s is too large.\n", function.name);
        return {};
    }

    EvalTree tree;
    tree.reserve(size);
    for (const EvalNode& node : function.body) std::ranges::copy(replacement(node), std::back_inserter(tree));
    return tree;
}

}  // namespace

void com_define(const WordChain& words) {
    const auto [head, body] = splitDefinition(words);
    UserFunction function{.name = head.substr(0, head.find_first_of(" (")), .formals = formalsOf(head)};
    // This comes before the check for predefined names, so asking for a listing never reports that
    // error.
    if (body.empty()) return udf_list(function.name);
    if (findFunction(function.name)) return printErr("Error: %s is a predefined function.\n", function.name);

    // The body is parsed before the list is touched, so a syntax error leaves an earlier
    // definition in force. The function is not yet in the list either: a call of its own name can
    // only find the earlier one.
    std::vector<Expression> expressions = ft_parselist(body, NameCheck::Off);
    if (expressions.empty()) return;
    function.body = std::move(expressions.front().tree);
    udf_keepvalues(function.body);

    // The keyword has to be added first, because the name is moved away with the function below.
    cp_addkword(KeywordClass::Functions, function.name);
    if (const auto old = findDefinition(function.name, function.formals.size()); old != definitions.end()) {
        *old = std::move(function);
    } else {
        definitions.push_front(std::move(function));
    }
}

void com_undefine(const WordChain& words) {
    if (!words.empty() && words.front().starts_with('*')) return definitions.clear();
    for (const std::string& name : words) {
        // Removes the definitions of this name for all numbers of arguments, and the keyword once
        // if there were any.
        const auto removed = definitions.remove_if([&](const UserFunction& function) { return function.name == name; });
        if (removed > 0) cp_kwremove(KeywordClass::Functions, name);
    }
}

void udf_predefine() {
    for (const auto& [head, body] : predefined) com_define({head, body});
}

std::optional<EvalTree> udf_expand(std::string_view name, Subtree arguments) {
    const std::vector<Subtree> actuals = splitArguments(arguments);
    // Three results are possible: a tree, an empty tree after a reported overflow of the size
    // limit, and none when the name or the number of arguments does not fit.
    if (const auto function = findDefinition(name, actuals.size()); function != definitions.end()) {
        return trcopy(*function, actuals);
    }
    // The search runs from the back of the list, so with several definitions of the name the
    // warning gives the argument count of the one added earliest.
    const auto oldest = std::ranges::find(definitions.rbegin(), definitions.rend(), name, &UserFunction::name);
    if (oldest != definitions.rend()) {
        printErr("Warning: the user-defined function %s has %d args\n", name, oldest->formals.size());
    }
    return std::nullopt;
}

}  // namespace zarel
