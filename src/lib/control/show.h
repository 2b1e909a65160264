// Looking into the current circuit. `show`, `showmod` and `where` write to the standard output, whatever the
// redirection.
#pragma once

#include "shell/words.h"

namespace zarel {

// Tables of instance and of model parameters; with "-v", one line for each value.
void com_show(const WordChain& args);
void com_showmod(const WordChain& args);

// How far the run has come, and what last failed to converge.
void com_state(const WordChain& args);
void com_where(const WordChain& args);

void com_dump(const WordChain& args);

}  // namespace zarel
