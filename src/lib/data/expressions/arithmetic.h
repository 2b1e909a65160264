// The arithmetic of the binary operators, element by element.
//
// Neither operand may be empty; the shorter one repeats its last element. When one is complex, a real x of the other
// counts as (x, 0). An element outside an operator's domain is reported, and the operator gives none.
#pragma once

#include <optional>

#include "data/vector.h"

namespace zarel {

using OperatorCallback = std::optional<Samples> (*)(const Samples& left, const Samples& right);

std::optional<Samples> cx_add(const Samples& left, const Samples& right);
std::optional<Samples> cx_sub(const Samples& left, const Samples& right);
std::optional<Samples> cx_mul(const Samples& left, const Samples& right);
std::optional<Samples> cx_quotient(const Samples& left, const Samples& right);
std::optional<Samples> cx_raise(const Samples& left, const Samples& right);

// The remainder of the floors of the magnitudes, part by part. Operands below 1 are refused.
std::optional<Samples> cx_remainder(const Samples& left, const Samples& right);

// Always complex: the right operand's parts are added crosswise, so that two reals x and y give (x, y).
std::optional<Samples> cx_pair(const Samples& left, const Samples& right);

// Comparisons and logic give 1 or 0. An order holds between truly complex values when it holds for both parts.
std::optional<Samples> cx_equal(const Samples& left, const Samples& right);
std::optional<Samples> cx_notequal(const Samples& left, const Samples& right);
std::optional<Samples> cx_greater(const Samples& left, const Samples& right);
std::optional<Samples> cx_less(const Samples& left, const Samples& right);
std::optional<Samples> cx_greatereq(const Samples& left, const Samples& right);
std::optional<Samples> cx_lesseq(const Samples& left, const Samples& right);
std::optional<Samples> cx_logand(const Samples& left, const Samples& right);
std::optional<Samples> cx_logor(const Samples& left, const Samples& right);

}  // namespace zarel
