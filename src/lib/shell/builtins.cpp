/*
 * Implements small shell commands that print words, run a system shell, change the directory and
 * compare strings. Each takes its words without the command name and reports trouble as a message,
 * not through a result.
 */
#include "shell/builtins.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "shell/settings.h"
#include "shell/system.h"
#include "shell/variables.h"
#include "util/streams.h"

namespace zarel {

void com_echo(const WordChain& args) {
    // Tested before quotes are removed, and only in first place.
    const bool sameLine = !args.empty() && args.front() == "-n";
    WordChain words(args.begin() + (sameLine ? 1 : 0), args.end());
    for (std::string& word : words) word = word_unquote(word);
    printOut("%s%s", wlist_join(words), sameLine ? "" : "\n");
}

void com_shell(const WordChain& args) {
    cp_runsystem(args.empty() ? env_setting("SHELL", "/bin/sh") : wlist_join(args));
}

// /bin/sh searches PATH anew for every program, so there is no table to rebuild.
void com_rehash(const WordChain&) {
    if (!settings.unixcom) {
        printErr("Error: unixcom not set.\n");
    } else if (!std::getenv("PATH")) {
        printErr("Error: no PATH in environment.\n");
    }
}

void com_cd(const WordChain& args) {
    const std::string directory = args.empty() ? env_setting("HOME", "") : word_unquote(args.front());
    // Without an argument or HOME nothing changes, and the command just shows where it is. After a
    // failed change the old directory is shown below the error.
    if (!directory.empty() && chdir(directory.c_str()) != 0) printSystemError(directory);

    std::error_code error;
    const std::string current = std::filesystem::current_path(error);
    if (error) {
        printErr("Can't get current working directory.\n");
    } else {
        printTo(stdout, "current directory: %s\n", current);
    }
}

void com_strcmp(const WordChain& args) {
    // Needs three arguments: a variable name and two strings. Only the sign of the stored number
    // has a meaning, with 0 for equal strings.
    cp_vset(args[0], std::strcmp(word_unquote(args[1]).c_str(), word_unquote(args[2]).c_str()));
}

}  // namespace zarel
