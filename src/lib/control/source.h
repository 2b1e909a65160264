// Loading files by name. Several files are joined and read as one.
#pragma once

#include <string>

#include "shell/words.h"

namespace zarel {

// Loads the decks of the command line, which are not sought along `sourcepath`. False when one cannot be opened: those
// before it are then still loaded, except in batch mode.
bool inp_loaddecks(const WordChain& names);

// `source` with one name.
void inp_loadfile(const std::string& name);

void com_source(const WordChain& args);

}  // namespace zarel
