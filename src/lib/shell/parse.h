// The substitutions that a line gets once, when it is read: history and aliases.
#pragma once

#include <string_view>

#include "shell/marked.h"

namespace zarel {

// A line of a script, which leaves no history event. No words for an empty line or after an error.
MarkedWords parseGivenLine(std::string_view line);

// The next line that the user types, which becomes an event.
MarkedWords parseTypedLine(int openBlocks);

}  // namespace zarel
