// The shell's small commands.
#pragma once

#include "shell/words.h"

namespace zarel {

void com_echo(const WordChain& args);
void com_shell(const WordChain& args);
void com_rehash(const WordChain& args);
void com_cd(const WordChain& args);
void com_strcmp(const WordChain& args);

}  // namespace zarel
