// The expression of an arbitrary source, from its text.
//
// An expression is made of numbers, "e", "pi", "time", v(node), v(node, node), i(source), function calls and the
// operators. Unary minus binds tightest, then "^" (to the right), then "*" and "/", then "+" and "-".
#pragma once

#include "engine/expr_tree.h"
#include "netlist/parse.h"

namespace zarel {

// Reads the expression at the cursor, which ends where one value would follow another. The nodes that it names are
// made when they do not exist yet. Null when the text is no expression; the reason is printed, unless it is a word
// without a meaning.
ExprTreeRef et_build(const ParseTarget& target, std::string_view& cursor);

}  // namespace zarel
