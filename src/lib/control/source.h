// Loading files by name. Several files are joined and read as one.
#pragma once

#include <string>

#include "control/deck_loader.h"
#include "shell/words.h"

namespace zarel {

// The user's start-up script, which start-up reads from the current directory. Like any file whose name contains
// ".zarelinit", it holds commands only, and no circuit.
inline const std::string userScript = "zarel.rc";

// Loads one file, which is sought along the path. False, after the system's error text, when it cannot be opened.
bool inp_loadnamed(const std::string& name, const SearchPath& path, LoadAs kind);

// Loads the decks of the command line, which are not sought along `sourcepath`. False when one cannot be opened: those
// before it are then still loaded, except in batch mode.
bool inp_loaddecks(const WordChain& names);

// `source` with one name.
void inp_loadfile(const std::string& name);

void com_source(const WordChain& args);

}  // namespace zarel
