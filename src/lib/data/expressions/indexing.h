// The two operators that select elements. Each takes one limit, or two as the parts of a complex number; when the
// second is below the first, the elements come in reverse order. A failure is reported and gives none.
#pragma once

#include <optional>

#include "data/vector.h"

namespace zarel {

// vector[index]: by position in the first dimension. Limits outside it are moved in, with a warning.
std::optional<Vector> op_ind(Vector vector, const Vector& index);

// vector[[range]]: the elements whose scale value lies within the limits.
std::optional<Vector> op_scalesel(Vector vector, const Vector& range);

}  // namespace zarel
