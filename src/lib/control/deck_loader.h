// Turning the lines of a file into a loaded circuit, or running them as commands.
#pragma once

#include <cstdio>
#include <string>

#include "netlist/deck.h"
#include "shell/words.h"

namespace zarel {

enum class LoadAs { Circuit, Commands };

// The directories of the variable `sourcepath`.
SearchPath sourcePath();

// Reads the stream to its end and leaves it open. A circuit becomes the current one and remembers the file name;
// the commands of its ".control" sections run afterwards.
void inp_loaddeck(std::FILE* stream, LoadAs kind, const std::string& fileName = {});

// Parses the current circuit's deck anew, which undoes `alter` and the options given with `set`.
void com_reset(const WordChain& args);

}  // namespace zarel
