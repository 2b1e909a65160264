// The matrix package's answer to being used out of order.
#pragma once

namespace zarel {

// Ends the program, naming the place of the check, unless the condition holds.
void smat_require(bool condition, const char* file = __builtin_FILE(), int line = __builtin_LINE());

}  // namespace zarel
