/*
 * Splits an alter command into a target and a value and hands both to the engine. com_alter turns
 * away an empty command and a missing engine, then dev_alterparam joins the words and cuts the
 * line at the first "=". parseTarget reads the left part as plain words, while the expression
 * parser and evaluator work out the right part. if_putparam is reached only after both sides have
 * passed.
 */
#include "control/alter.h"

#include "control/parameters.h"
#include "data/expressions/evaluator.h"
#include "data/expressions/parser.h"

namespace zarel {
namespace {

struct Target {
    std::string device;
    // Empty for "dev" and "@dev", where the command names no parameter.
    std::optional<std::string> keyword;
};

void printUsage() {
    printErr(
        "usage: alter dev param = expression\n"
        "  or   alter @dev[param] = expression\n"
        "  or   alter dev = expression\n");
}

void refuse(std::string_view text) {
    printErr("alter: don't understand \"%s\"\n", text);
    printUsage();
}

// What the words before the "=" name: "dev param", "@dev[param]", "@dev" or "dev".
std::optional<Target> parseTarget(const WordChain& words) {
    if (words.empty() || words.size() > 2 || txt_contains("(", words.front())) return std::nullopt;
    const std::string& name = words.front();
    if (words.size() == 2) return Target{name, words.back()};
    if (!name.starts_with('@')) return Target{name};

    const std::size_t open = name.find('[');
    if (open == name.npos) return Target{name.substr(1)};
    if (!name.ends_with(']')) return std::nullopt;
    // In "@m1[w]" the bracket is at 3 and the size is 6, so the device is the 2 characters from 1
    // and the keyword the 1 character from 4.
    return Target{name.substr(1, open - 1), name.substr(open + 1, name.size() - open - 2)};
}

void dev_alterparam(EngineCircuit& engine, const WordChain& args) {
    // The left side is taken as text: the expression parser would put a parameter's value in the place of its name.
    const std::string line = wlist_join(args);
    // Later equals signs stay in the expression. Because the words were joined first, "w=2" and "w
    // = 2" are both cut here.
    const std::size_t equals = line.find('=');
    if (equals == line.npos || equals + 1 == line.size()) return refuse(args.front());
    WordChain left;
    std::string_view cursor = std::string_view(line).substr(0, equals);
    while (const auto token = txt_nexttoken(cursor)) left.push_back(word_unquote(*token));
    const std::optional<Target> target = parseTarget(left);
    if (!target) return refuse(args.front());

    const std::vector<Expression> right = ft_parselist(WordChain{line.substr(equals + 1)}, NameCheck::Off);
    if (right.empty()) return;
    if (right.size() > 1) return refuse(left.size() > 1 ? left.front() : left.front() + "=" + right.front().text);

    const VectorChain values = ft_evaluate(right.front());
    if (values.empty()) return;
    if (values.front()->length() == 0) return printErr("alter: RHS has zero length\n");
    if_putparam(engine, target->device, target->keyword, values.front()->data);
}

}  // namespace

void com_alter(const WordChain& args) {
    if (args.empty()) return printUsage();
    if (EngineCircuit* engine = requireEngine()) dev_alterparam(*engine, args);
}

}  // namespace zarel
