// The linearize command: resamples a transient plot at the even print step of its analysis.
#pragma once

#include "shell/words.h"

namespace zarel {

void com_linearize(const WordChain& words);

}  // namespace zarel
