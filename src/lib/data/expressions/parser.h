// The expression parser: from the words of a command to trees.
//
// Expressions stand side by side without separators; one ends where a value would follow a value. Names are looked
// up while parsing, and calls of user-defined functions are expanded.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "data/expressions/tree.h"

namespace zarel {

// What becomes of a name that is no vector: a placeholder, which is reported only if it is evaluated, or an error.
enum class NameCheck { Off, On };

// The expressions in the words; none after an error, which has been reported.
std::vector<Expression> ft_parselist(std::span<const std::string> words, NameCheck check);

}  // namespace zarel
