// The making of trees from what the parser has recognised. This is where names get their meaning.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/expressions/lexer.h"
#include "data/expressions/tree.h"

namespace zarel {

// The leaf of a value token: a constant, the vectors of a name, or a placeholder for a name that is no vector.
EvalTree ft_elemnode(const ParserToken& value);

EvalTree mkunode(Token number, EvalTree operand);
EvalTree mkbnode(Token number, EvalTree left, EvalTree right);

// name(argument) as the call of a built-in function, as that of a user-defined one, or as the name of a vector such
// as i(vcc), in this order; none, after a message, when it is none of these.
std::optional<EvalTree> mkcallnode(std::string_view name, EvalTree argument);

}  // namespace zarel
