// The edit command: hands a deck to the user's editor and loads what comes back.
#pragma once

#include "shell/words.h"

namespace zarel {

void com_edit(const WordChain& args);

}  // namespace zarel
