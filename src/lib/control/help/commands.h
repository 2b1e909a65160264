// The help commands: one-line summaries from the command table, and the way into the topic browser.
#pragma once

#include "shell/words.h"

namespace zarel {

void com_oldhelp(const WordChain& args);

// The summaries that suit the variable `level` and whether there are results.
void com_newhelp(const WordChain& args);

// `help` and `tutorial`.
void com_help(const WordChain& args);

}  // namespace zarel
