// The reshape command: gives vectors other dimensions and leaves their elements where they are.
#pragma once

#include "shell/words.h"

namespace zarel {

// reshape vector ... [shape] [vector ... [shape] ...], or reshape model vector ...
void com_reshape(const WordChain& words);

}  // namespace zarel
