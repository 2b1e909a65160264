// The alter command: changes one parameter of a device or model, from the next run on.
#pragma once

#include "shell/words.h"

namespace zarel {

void com_alter(const WordChain& args);

}  // namespace zarel
