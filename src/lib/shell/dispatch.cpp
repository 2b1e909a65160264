#include "shell/dispatch.h"

#include <algorithm>

#include "shell/host.h"
#include "shell/pager.h"
#include "shell/redirection.h"
#include "shell/settings.h"
#include "shell/substitution.h"
#include "shell/system.h"
#include "shell/variables.h"
#include "util/interrupt.h"
#include "util/scope.h"

namespace zarel {

namespace {

// Sets a variable until the guard that is returned ends.
auto lendVariable(std::string_view name, ShellValue value) {
    const ShellValue* present = findVariable(name);
    ShellValue outer = present ? *present : ShellValue(false);
    cp_vset(name, std::move(value));
    return ScopeExit([name, outer = std::move(outer)] { cp_vset(name, outer); });
}

void runScript(const std::string& name, const WordChain& args) {
    ShellList values(args.size());
    std::ranges::transform(args, values.begin(), parseValue);
    const auto argc = lendVariable("argc", static_cast<double>(args.size()));
    const auto argv = lendVariable("argv", std::move(values));
    shellHost().runScript(name);
}

// A word that names no command may name a script, a vector to assign or a program.
void ft_unknowncmd(const std::string& name, const WordChain& args) {
    if (shellHost().isScript(name)) return runScript(name, args);

    WordChain words{name};
    words.insert(words.end(), args.begin(), args.end());
    if (!args.empty() && args.front() == "=") return findCommand("let")->handler(words);
    if (settings.unixcom && !findCommand(name) && cp_runsystem(wlist_join(words))) return;
    printErr("%s: no such command available in %s\n", name, settings.program);
}

void callCommand(const CommandRecord& command, const WordChain& args) {
    if (std::ssize(args) < command.minArgs) {
        if (command.prompter) return command.prompter(args, command);
        printErr("%s: too few args.\n", command.name);
    } else if (command.maxArgs != anyNumber && std::ssize(args) > command.maxArgs) {
        printErr("%s: too many args.\n", command.name);
    } else {
        command.handler(args);
    }
}

// False when a redirection fails.
bool runCommand(std::span<const MarkedWord> words) {
    const std::string name = word_unmark(words.front());
    Redirection redirection;
    const ScopeExit endListing(pager_end);

    // The conditions of `stop` use "<" and ">" themselves.
    const std::optional<WordChain> args =
        name == "stop" ? wlist_unmark(words.subspan(1)) : redirection.cp_ioredir(words.subspan(1));
    if (!args) return false;

    const CommandRecord* command = findCommand(name);
    if (command && command->handler) {
        callCommand(*command, *args);
    } else {
        ft_unknowncmd(name, *args);
    }
    return true;
}

}  // namespace

void docommand(const MarkedWords& statement) {
    if (settings.debug.cshpar) printTo(stdout, "docommand %s\n", wlist_text(statement));
    MarkedWords words = cp_dollarsubst(statement);
    traceWords("After variable substitution", words);
    words = cp_backquotesubst(std::move(words));
    traceWords("After backquote substitution", words);
    words = cp_globwords(std::move(words));
    traceWords("After globbing", words);
    if (words.empty()) return;

    for (auto start = words.begin(); start != words.end();) {
        const auto end = std::find(start, words.end(), u";");
        throwIfInterrupted();
        if (end != start && !runCommand({start, end})) return;
        start = end == words.end() ? end : end + 1;
    }
    ft_cmddone();
}

void ft_cmddone() {
    interruptFlags.interrupted = 0;
    interruptFlags.inSimulation = 0;
    shellHost().afterStatement();
}

}  // namespace zarel
