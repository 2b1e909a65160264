// The commands about the program itself.
#pragma once

#include "shell/words.h"

namespace zarel {

// Throws Quit, unless work would be lost and the user prefers to go on.
void com_quit(const WordChain& args);

void com_bug(const WordChain& args);

// Prints the banner, or tells when the words name another version than this one.
void com_version(const WordChain& args);

}  // namespace zarel
