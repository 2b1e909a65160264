// User-defined functions: named expressions with formal arguments, which the parser expands where they are called.
// Definitions are told apart by name and number of arguments.
#pragma once

#include <optional>
#include <string_view>

#include "data/expressions/tree.h"
#include "shell/words.h"

namespace zarel {

void com_define(const WordChain& words);
void com_undefine(const WordChain& words);

// Defines max, min and the forms of a node voltage (vdb, vi, vm, vp, vr).
void udf_predefine();

// The body of the function with the arguments, which "," joins, in place of its formals; none when no definition fits.
// An expansion that is too large is reported and left empty.
std::optional<EvalTree> udf_expand(std::string_view name, Subtree arguments);

}  // namespace zarel
