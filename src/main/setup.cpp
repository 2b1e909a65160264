/*
 * Fills the shell with its keywords, variables, aliases, constants and functions, and separately
 * runs a start-up script. The two entry points share the list of scripts directories: the setup
 * copies it into "sourcepath", and the script search walks it in order. Constants are defined by
 * running the let command on them, just as if a user had typed the assignments.
 */
#include "main/setup.h"

#include <utility>

#include "control/deck_loader.h"
#include "data/commands/let.h"
#include "data/expressions/user_functions.h"
#include "data/vector_types.h"
#include "shell/aliases.h"
#include "shell/keywords.h"
#include "shell/settings.h"
#include "shell/variables.h"
#include "util/scope.h"
#include "util/streams.h"

namespace zarel {

namespace {

// The values are text because com_let parses each one as an expression; "0,1" is the complex
// number with real part 0 and imaginary part 1.
constexpr std::pair<const char*, const char*> constants[] = {
    {"yes", "1"},
    {"true", "1"},
    {"no", "0"},
    {"false", "0"},
    {"pi", "3.14159265358979323846"},
    {"e", "2.71828182844590452353"},
    {"c", "2.997925e8"},
    {"i", "0,1"},
    {"kelvin", "-273.15"},
    {"echarge", "1.60219e-19"},
    {"boltz", "1.38062e-23"},
    {"planck", "6.62620e-34"},
};

void addKeywords() {
    addFixedKeywords();
    for (const VectorTypeEntry& type : vectorTypes()) cp_addkword(KeywordClass::VectorTypes, type.name);
}

void setVariables() {
    cp_vset("history", settings.history);
    cp_vset("program", settings.program);
    cp_vset("prompt", settings.program + " ! -> ");
    cp_vset("noglob", true);

    const std::vector<std::string>& scripts = environment.scriptDirectories;
    if (scripts.empty()) return;
    // The current directory is searched before the configured ones. Without configured directories
    // "sourcepath" is not set here at all.
    ShellList path{"."};
    path.insert(path.end(), scripts.begin(), scripts.end());
    cp_vset("sourcepath", std::move(path));
}

void defineAliases() {
    cp_aliasdefine("begin", {"if", "1"});
    for (const char* name : {"endif", "endwhile", "endforeach", "endrepeat", "enddowhile"}) {
        cp_aliasdefine(name, {"end"});
    }
    cp_aliasdefine("?", {"help"});
}

}  // namespace

void ft_shellsetup() {
    if (!runMode.noCompletion) addKeywords();
    setVariables();
    defineAliases();
    for (const auto& [name, value] : constants) com_let({name, "=", value});
    udf_predefine();
}

void runSystemScript() {
    for (const std::string& directory : environment.scriptDirectories) {
        const std::string path = directory + "/zrinit";
        if (const FoundFile script = inp_searchopen(path, "r", {}); script.file) {
            // Interactive mode is off only while the script loads. The return ends the search, so
            // a "zrinit" in a later directory is not read.
            const ScopedValue reading(runMode.interactive, false);
            return inp_loaddeck(script.file.get(), LoadAs::Commands, path);
        }
        if (settings.debug.control) printErr("Note: can't open \"%s\".\n", path);
    }
    if (!environment.scriptDirectories.empty()) printErr("Note: can't find init file.\n");
}

}  // namespace zarel
