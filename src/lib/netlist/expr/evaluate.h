// Evaluation of an arbitrary source's expression together with its derivatives.
#pragma once

#include <span>

#include "netlist/expr/nodes.h"
#include "util/error_code.h"

namespace zarel {

// The nodes that the expression and its derivatives need, in an order in which they can be evaluated.
struct ExprProgram {
    ExprNodes nodes;
    ExprId root;
    std::vector<ExprId> derivativeRoots;  // by variable
    std::vector<double> results;          // by node, of the last evaluation
};

// Leaves out the nodes that simplification has cut off: they must not raise range errors.
ExprProgram makeProgram(const ExprNodes& nodes, ExprId root, std::vector<ExprId> derivativeRoots);

// BadValue, after a message, when any result is not finite.
ErrorCode et_eval_all(ExprProgram& program, double guard, std::span<const double> arguments, double& value,
                      std::span<double> derivatives);

}  // namespace zarel
