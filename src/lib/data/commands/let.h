// The let command: gives a vector, or a block of one, the value of an expression.
#pragma once

#include "shell/words.h"

namespace zarel {

void com_let(const WordChain& words);

}  // namespace zarel
