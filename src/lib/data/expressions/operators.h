// The table of operators, and the application of one to vectors. A failure is reported and gives no result.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "data/expressions/lexer.h"
#include "data/vector.h"

namespace zarel {

// One of the two operations is set. A unary one works on every match of a wildcard.
struct OperatorEntry {
    Token number;
    std::string_view symbol;
    std::optional<Vector> (*binary)(Vector left, const Vector& right) = nullptr;
    std::vector<Vector> (*unary)(std::vector<Vector> operands) = nullptr;
};

// The row of a token that is an operator.
const OperatorEntry& operatorEntry(Token number);

// The binary operator's value. The index operators take the first match of a wildcard, and the others refuse one.
std::optional<Vector> applyBinary(const OperatorEntry& entry, std::vector<Vector> left,
                                  const std::vector<Vector>& right);

}  // namespace zarel
