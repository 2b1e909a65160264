// The math functions that work on each element by itself. An element outside a function's domain is reported, and
// the function gives none. While the variable `units` says so, sin, cos and tan take degrees and ph and atan give them.
#pragma once

#include <optional>

#include "data/vector.h"

namespace zarel {

std::optional<Samples> cx_magnitude(const Samples& data);
std::optional<Samples> cx_phase(const Samples& data);
std::optional<Samples> cx_timesj(const Samples& data);
std::optional<Samples> cx_realpart(const Samples& data);
std::optional<Samples> cx_imagpart(const Samples& data);
std::optional<Samples> cx_decibel(const Samples& data);
std::optional<Samples> cx_log10(const Samples& data);
std::optional<Samples> cx_natlog(const Samples& data);
std::optional<Samples> cx_exponential(const Samples& data);
std::optional<Samples> cx_sine(const Samples& data);
std::optional<Samples> cx_cosine(const Samples& data);
std::optional<Samples> cx_tangent(const Samples& data);
std::optional<Samples> cx_negate(const Samples& data);
std::optional<Samples> cx_lognot(const Samples& data);

// The principal root. One negative element makes the roots of real data complex.
std::optional<Samples> cx_squareroot(const Samples& data);

// These two look at the real part alone.
std::optional<Samples> cx_positive(const Samples& data);
std::optional<Samples> cx_arctan(const Samples& data);

// For each part x, a random whole number from 0 up to, but without, |floor(x)|.
std::optional<Samples> cx_random(const Samples& data);

}  // namespace zarel
