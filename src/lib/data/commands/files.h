// The commands that carry results between plots and raw data files.
#pragma once

#include "shell/words.h"

namespace zarel {

// write [file [expression ...]]: one section for each plot that the values belong to.
void com_write(const WordChain& words);

// load [file ...]
void com_load(const WordChain& words);

}  // namespace zarel
