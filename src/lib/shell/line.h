// What the shell does to a line of text, for the commands that have lines of their own to take apart.
#pragma once

#include <string_view>

#include "shell/words.h"

namespace zarel {

// The words of the line, by the shell's rules of quoting and splitting. Nothing is substituted and nothing is run.
WordChain cp_readwords(std::string_view line);

// The same after history and alias substitution. The line leaves no history event.
WordChain cp_parseline(std::string_view line);

// The words after variable, backquote and brace substitution; none when one of them fails.
WordChain cp_expandline(const WordChain& words);

// The words that "$reference" stands for; none, after a message, when there is no such variable.
WordChain cp_dollarvalue(std::string_view reference);

}  // namespace zarel
