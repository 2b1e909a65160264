// The commands that list, choose and drop plots and vectors.
#pragma once

#include <string>

#include "data/vector.h"
#include "shell/words.h"

namespace zarel {

// The line that describes a vector in a listing, with its newline.
std::string vec_statusline(const Vector& vector);

// display [vector ...]: a line of status for each, or for all of the current plot.
void com_display(const WordChain& words);

// unlet vector ...
void com_unlet(const WordChain& words);

// destroy [all | plot ...]
void com_destroy(const WordChain& words);

// setplot [plot | new]: without a word it lists the plots and asks.
void com_setplot(const WordChain& words);

}  // namespace zarel
