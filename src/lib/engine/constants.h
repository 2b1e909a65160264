// The physical constants that the engine and every device model share.
#pragma once

#include <numbers>

namespace zarel {

inline constexpr double boltzmann = 1.3806226e-23;       // J/K
inline constexpr double electronCharge = 1.6021918e-19;  // C
inline constexpr double zeroCelsius = 273.15;            // K
inline constexpr double referenceTemp = 300.15;          // K; the default of `temp` and `tnom`

inline constexpr double ENGkOverQ = boltzmann / electronCharge;    // V/K
inline constexpr double ENGvtNominal = ENGkOverQ * referenceTemp;  // V
inline constexpr double ENGsqrt2 = std::numbers::sqrt2;
inline constexpr double ENGeuler = std::numbers::e;

}  // namespace zarel
