// Small commands that rearrange the vectors of a plot.
#pragma once

#include "shell/words.h"

namespace zarel {

// Swaps the last two dimensions of the named vectors.
void com_transpose(const WordChain& words);

// Shows or changes the scale of the current plot.
void com_setscale(const WordChain& words);

// Makes a vector of the elements that several vectors have at one index.
void com_cross(const WordChain& words);

}  // namespace zarel
