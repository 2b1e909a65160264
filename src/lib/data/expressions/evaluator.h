// The evaluation of expressions. Every failure is reported on the error stream and gives an empty result.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/expressions/tree.h"

namespace zarel {

// The value as temporaries that the caller may change at will: one vector named by the expression's text, or one for
// each match of a wildcard.
VectorChain ft_evaluate(const Expression& expression);

// The same without linking the vectors, so that they let go of the data they share as soon as the caller does.
std::vector<Vector> ft_values(const Expression& expression);

// The values of all expressions in the words, in order, as one chain; none as soon as one of them fails.
std::optional<VectorChain> ft_evaluatelist(std::span<const std::string> words);

// The truth of a condition whose words have been substituted: whether any element of its values is not zero.
bool ft_istrue(std::span<const std::string> words);

}  // namespace zarel
