// The print command: the values of expressions, as a paged table or as one line for each vector.
#pragma once

#include "shell/words.h"

namespace zarel {

void com_print(const WordChain& words);

// The same, telling whether every expression could be printed.
bool ft_print(const WordChain& words);

}  // namespace zarel
