// Reports of elapsed time, memory and the simulator's statistics.
#pragma once

#include "shell/words.h"

namespace zarel {

void com_rusage(const WordChain& args);

}  // namespace zarel
