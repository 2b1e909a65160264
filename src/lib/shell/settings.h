// What the command line, the environment and the special shell variables have set for the whole front end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/value.h"

namespace zarel {

struct RunMode {
    bool batch = false;  // also in server mode
    bool server = false;
    bool noCompletion = false;
    bool interactive = true;  // cleared while decks and start-up scripts are read
    bool failed = false;      // a deck, a run or its output has failed: a batch or server run then exits with 1
};

inline RunMode runMode;

// The classes that the variable `debug` switches on.
struct DebugClasses {
    bool siminterface = false;
    bool cshpar = false;
    bool parser = false;
    bool eval = false;
    bool vecdb = false;
    bool graf = false;
    bool ginterface = false;
    bool control = false;
    bool async = false;
};

// Each field follows the shell variable of its name, or the one in its comment.
struct Settings {
    std::string program;
    std::string rawfile = "rawzarel.raw";
    int rawfileprec = -1;  // -1: the default precision
    int history = 1000;

    // A deck's option cards set these six as well.
    bool acct = false;
    bool list = false;
    bool node = false;
    bool opts = false;
    bool nopage = false;
    bool nomod = false;

    bool strictnumparse = false;
    bool unixcom = false;
    bool degrees = false;  // `units`
    DebugClasses debug;
};

inline Settings settings;

// The field of `settings` for acct, list, node, opts, nopage or nomod; null for any other name.
bool* frontEndOption(std::string_view name);

// Makes the settings follow a variable that is being set, or unset (no value), which restores the initial value.
// `previous` is the value that an unset variable held, if any: unsetting a debug variable that names classes still
// switches them on.
void followVariable(std::string_view name, const ShellValue* value, const ShellValue* previous = nullptr);

// Where the program's own files are.
struct Environment {
    std::string newsFile;
    std::string helpDirectory;
    std::vector<std::string> scriptDirectories;
    std::string editor = "vi";
};

inline Environment environment;

// The value of an environment variable, or the fallback when it is not set.
std::string env_setting(const char* variable, const std::string& fallback);

// Fills `environment` from the ZAREL_ environment variables and the place of the executable.
void env_loadpaths();

}  // namespace zarel
