// A row of the command table.
#pragma once

#include <array>
#include <string_view>

#include "shell/words.h"

namespace zarel {

// The help level of a command, to which a context may be added.
enum HelpFlags : int {
    WithPlots = 1,     // of interest only while there are results
    WithoutPlots = 2,  // only while there are none
    Beginner = 4096,
    Intermediate = 8192,
    Advanced = 16384,
};

inline constexpr int anyNumber = 1000;  // as maxArgs: no limit

struct CommandRecord {
    std::string_view name;
    void (*handler)(const WordChain& args);  // null for the control keywords
    bool engineOnly;
    bool listed;                  // shown in the short help listing
    std::array<int, 4> argClass;  // masks of KeywordClass bits for the first, second, third and further arguments
    int envFlags;                 // HelpFlags
    int minArgs;
    int maxArgs;
    void (*prompter)(const WordChain& args, const CommandRecord& command);  // called when there are too few arguments
    std::string_view help;                                                  // "%s" stands for the program name
};

// The row of that name, or null.
const CommandRecord* findCommand(std::string_view name);

}  // namespace zarel
