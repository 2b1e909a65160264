// The last error text: the detail that a failing operation may leave beside its code, for the front end to print.
#pragma once

#include <string>

#include "util/error_code.h"

namespace zarel {

// Keeps the text and answers the code, as in `return failWith(BadValue, "Frequency of 0 is invalid");`.
ErrorCode failWith(ErrorCode code, std::string text);

// Hands the text over and clears it. Empty when there is none.
std::string takeErrorText();

}  // namespace zarel
