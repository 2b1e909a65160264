// Small numerical routines, and the notation in which results are printed.
#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

namespace zarel {

using Complex = std::complex<double>;

inline constexpr double twoPi = 2 * std::numbers::pi;

template <class Number>
constexpr Number square(const Number& x) {
    return x * x;
}

constexpr double toDegrees(double radians) {
    return radians / std::numbers::pi * 180;
}

// The complex amplitude of a sinusoid. The magnitude may be negative.
inline Complex phasorOf(double magnitude, double degrees) {
    return magnitude * std::polar(1.0, degrees * std::numbers::pi / 180);
}

// The digits after the point in printed results; 1 or less stands for 6. The shell variable of this name sets it.
inline int numdgt = -1;

// The number in exponent notation with `numdgt` digits. A minus sign takes the place of one digit.
std::string num_format(double x);

// The exponent e for which |x| / 2^e lies in [1, 2], the one nearer to 0 where two do. 0 for 0 and for a value that
// is not finite.
double num_logb(double x);

// x times 2 to the power n.
inline double num_scalb(double x, int n) {
    return std::ldexp(x, n);
}

// The number cut toward zero; none when no int holds it.
std::optional<int> truncatedToInt(double number);

// A scale suffix of a number: "k" stands for 10^3, and "mil", a thousandth of an inch, for 25.4 times 10^-6.
struct ScaleSuffix {
    std::string_view letters;
    int exponent = 0;
    double factor = 1;
};

// Takes the scale suffix with which the text begins, in either case, off it. The empty suffix, which scales by 1,
// when there is none.
ScaleSuffix takeScaleSuffix(std::string_view& text);

// The complementary error function for x >= 0, within 1.5e-7 (Abramowitz and Stegun, 7.1.26).
double num_erfc(double x);

}  // namespace zarel
