// The math functions that look at a vector as a whole. A failure is reported, and the function gives none.
#pragma once

#include <optional>

#include "data/vector.h"

namespace zarel {

// The elements divided by the largest magnitude.
std::optional<Samples> cx_normalize(const Samples& data);

std::optional<Samples> cx_average(const Samples& data);
std::optional<Samples> cx_veclength(const Samples& data);

// The numbers from 0 on, and ones: as many as the magnitude of the first element says, and at least one.
std::optional<Samples> cx_sequence(const Samples& data);
std::optional<Samples> cx_ones(const Samples& data);

// The vector carried from the scale of its plot onto that of the current plot, with the degree `polydegree`.
std::optional<Samples> cx_interpolate(const Vector& vector);

// The slope of each of the vector's rows against the scale of its plot, with the degree `dpolydegree`.
std::optional<Samples> cx_deriv(const Vector& vector);

}  // namespace zarel
