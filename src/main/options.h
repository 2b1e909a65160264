// The command line.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "shell/words.h"

namespace zarel {

struct Options {
    bool readUserScript = true;
    bool writeRawFile = false;
    std::optional<std::string> terminal;
    WordChain decks;
};

// Reads the words of the command line, the program's own name first. The run mode, the raw-file name and "-o" take
// effect at once. An error ends the program.
Options readOptions(std::span<char* const> words);

}  // namespace zarel
