#include "control/help/commands.h"

#include <algorithm>

#include "control/help/browser.h"
#include "data/plot.h"
#include "shell/aliases.h"
#include "shell/host.h"
#include "shell/pager.h"
#include "shell/settings.h"
#include "shell/variables.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {

namespace {

constexpr std::string_view manualHint = "For a complete description read the Zarel3 User's Manual manual.\n";
constexpr std::string_view usageHint =
    "For a list of all commands type \"help all\", for a short\n"
    "description of \"command\", type \"help command\".\n";

void printSummary(const CommandRecord& command) {
    constexpr std::string_view placeholder = "%s";
    std::string text(command.help);
    if (const std::size_t at = text.find(placeholder); at != text.npos) {
        text.replace(at, placeholder.size(), settings.program);
    }
    pager_printf("%s %s\n", command.name, text);
}

// In the order of their names.
template <class Test>
void printSummaries(Test wanted) {
    std::vector<const CommandRecord*> commands;
    for (const CommandRecord& command : shellHost().commands) {
        if (wanted(command)) commands.push_back(&command);
    }
    std::ranges::sort(commands, {}, &CommandRecord::name);
    for (const CommandRecord* command : commands) printSummary(*command);
}

void explainWord(const std::string& word) {
    if (const CommandRecord* command = findCommand(word)) {
        printSummary(*command);
    } else if (const WordChain* body = findAlias(word)) {
        pager_printf("%s is aliased to %s\n", word, wlist_join(*body));
    } else {
        printOut("Sorry, no help for %s.\n", word);
    }
}

HelpFlags helpLevel() {
    const std::string level = cp_getvar<std::string>("level").value_or("");
    if (level.starts_with('a')) return Advanced;
    return level.starts_with('i') ? Intermediate : Beginner;
}

// Buttons are drawn in one style only, but a misspelt one is still pointed out.
void checkButtonStyle() {
    const std::string style = cp_getvar<std::string>("helpbuttonstyle").value_or("left");
    if (txt_ciequal(style, "left") || txt_ciequal(style, "center") || txt_ciequal(style, "unif")) return;
    printErr("Warning: no such button style %s\n", style);
}

}  // namespace

void com_oldhelp(const WordChain& args) {
    const bool all = !args.empty() && args.front() == "all";
    pager_start();
    if (all || args.empty()) {
        pager_printf("%s%s", manualHint, all ? "" : usageHint);
        printSummaries([&](const CommandRecord& command) { return all || command.listed; });
    } else {
        std::ranges::for_each(args, explainWord);
    }
    pager_write("\n");
}

void com_newhelp(const WordChain& args) {
    if (!args.empty()) return com_oldhelp(args);

    const HelpFlags level = helpLevel();
    const HelpFlags otherContext = plotList().size() > 1 ? WithoutPlots : WithPlots;
    pager_start();
    pager_printf("%s%s", manualHint, usageHint);
    printSummaries([&](const CommandRecord& command) {
        return command.envFlags < 2 * level && (command.envFlags & otherContext) == 0;
    });
    pager_write("\n");
}

void com_help(const WordChain& args) {
    const std::string directory = cp_getvar<std::string>("helppath").value_or(environment.helpDirectory);
    if (directory.empty()) {
        printErr("Note: defaulting to old help.\n\n");
        return com_oldhelp(args);
    }
    std::optional<HelpFile> file = HelpFile::open(path_expandhome(directory));
    if (!file) {
        printErr("Note: can't find help dir %s\nDefaulting to old help.\n\n", directory);
        return com_oldhelp(args);
    }

    constexpr int defaultWidth = 72;
    static int width = defaultWidth;  // outlasts the variable
    width = cp_getvar<int>("width").value_or(width);
    checkButtonStyle();
    help_browse(*file, args, width);
}

}  // namespace zarel
