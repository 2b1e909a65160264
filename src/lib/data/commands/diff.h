// The diff command: compares two plots vector by vector and prints the elements that differ.
#pragma once

#include "shell/words.h"

namespace zarel {

void com_diff(const WordChain& words);

}  // namespace zarel
