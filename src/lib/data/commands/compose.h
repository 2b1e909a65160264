// The compose command: builds a vector from the values of expressions, or as an evenly spaced series.
#pragma once

#include "shell/words.h"

namespace zarel {

// compose name values expression ..., or compose name parameter=value ...
void com_compose(const WordChain& words);

}  // namespace zarel
