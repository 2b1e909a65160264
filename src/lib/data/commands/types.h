// The commands for the types of vectors and the kinds of plots.
#pragma once

#include "shell/words.h"

namespace zarel {

// deftype v name units, or deftype p abbreviation pattern ...
void com_deftype(const WordChain& words);

// settype type vector ...
void com_settype(const WordChain& words);

}  // namespace zarel
