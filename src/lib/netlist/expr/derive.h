// Symbolic differentiation of an arbitrary source's expression.
#pragma once

#include "netlist/expr/nodes.h"

namespace zarel {

// Adds the derivative of a parsed expression by each of its variables to the nodes, and returns their roots.
std::vector<ExprId> et_derive(ExprNodes& nodes, ExprId root, std::size_t variableCount);

}  // namespace zarel
