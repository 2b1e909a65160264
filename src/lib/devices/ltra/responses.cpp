/*
 * Evaluates the line's responses in closed form, at one age per call and without keeping any
 * state. The RLC terms pack their argument and decay into a BesselArgument, whose constructor
 * merges the exponentials before the Bessel functions multiply in a polynomial. The RC terms 2 and
 * 3 share a Diffusion instead, so that erfc and the exponential are worked out once for both. The
 * collinearity test at the end stands apart and serves step control and history compaction.
 */
#include "devices/ltra/responses.h"

#include <array>
#include <cmath>
#include <numbers>

#include "util/numbers.h"

namespace zarel {
namespace {

using std::numbers::pi;

// Below this argument a Bessel function is a polynomial in (x / 3.75)^2, from it on its growth times one in 3.75 / x.
constexpr double largeArgument = 3.75;

// In rising powers.
constexpr std::array smallI0{1.0, 3.5156229, 3.0899424, 1.2067492, 0.2659732, 0.0360768, 0.0045813};
// Starts at 0.5, the limit of I1(x) / x, so x = 0 needs no division.
constexpr std::array smallI1x{0.5, 0.87890594, 0.51498869, 0.15084934, 0.02658733, 0.00301532, 0.00032411};
constexpr std::array largeI0{0.39894228,  0.01328592, 0.00225319,  -0.00157565, 0.00916281,
                             -0.02057706, 0.02635537, -0.01647633, 0.00392377};
constexpr std::array largeI1{0.39894228, -0.03988024, -0.00362018, 0.00163801, -0.01031555,
                             0.02282967, -0.02895312, 0.01787654,  -0.00420059};

template <std::size_t Size>
double polynomial(const std::array<double, Size>& coefficients, double x) {
    double sum = coefficients.back();
    // Horner's rule from the highest power down; the test decrements first, so the unsigned index
    // still reaches 0.
    for (std::size_t power = Size - 1; power-- > 0;) sum = sum * x + coefficients[power];
    return sum;
}

// What the delayed terms take their Bessel functions of.
BesselArgument delayedArgument(double t, double td, double beta) {
    // Needs t >= td, or the root is NaN; the callers return early before that. The decay is then
    // at least x, so the combined exponent is never positive.
    return {beta * std::sqrt(t * t - td * td), beta * t};
}

}  // namespace

// For x = 800 and decay = 801, exp(800) would overflow, while exp(-1) / sqrt(800) = 0.013 does
// not. The limit must be the one the Bessel functions test, as they expect the growth in the scale
// only above it.
BesselArgument::BesselArgument(double x, double decay)
    : x(x),
      scale(std::abs(x) < largeArgument ? std::exp(-decay) : std::exp(std::abs(x) - decay) / std::sqrt(std::abs(x))) {}

double LTRAbesselI0(BesselArgument argument) {
    const double x = std::abs(argument.x);
    if (x < largeArgument) return argument.scale * polynomial(smallI0, square(x / largeArgument));
    return argument.scale * polynomial(largeI0, largeArgument / x);
}

double LTRAbesselI1x(BesselArgument argument) {
    const double x = std::abs(argument.x);
    if (x < largeArgument) return argument.scale * polynomial(smallI1x, square(x / largeArgument));
    return argument.scale * polynomial(largeI1, largeArgument / x) / x;
}

double LTRAbesselI1(BesselArgument argument) {
    return argument.x * LTRAbesselI1x(argument);
}

double LTRArlcTerm1Int(double t, double beta) {
    if (beta == 0) return t;
    const BesselArgument x(beta * t, beta * t);
    return t * (LTRAbesselI1(x) + LTRAbesselI0(x)) - t;
}

double LTRArlcTerm2(double t, double td, double beta) {
    if (t < td) return 0;
    return beta * beta * td * LTRAbesselI1x(delayedArgument(t, td, beta));
}

double LTRArlcTerm3(double t, double td, double beta) {
    if (t < td) return 0;
    const BesselArgument x = delayedArgument(t, td, beta);
    return beta * (beta * t * LTRAbesselI1x(x) - LTRAbesselI0(x));
}

double LTRArlcTerm3Int(double t, double td, double beta) {
    if (t <= td) return 0;
    // The subtracted exponential is the first part's value at t = td, where I0(0) = 1, so the
    // integral starts from 0.
    return LTRAbesselI0(delayedArgument(t, td, beta)) - std::exp(-beta * td);
}

Diffusion::Diffusion(double t, double rclsqr) : t(t), rclsqr(rclsqr) {
    constexpr double nothingArrived = 100;  // both functions are below 1e-43 from here on
    const double q = rclsqr / (4 * t);
    // Leaves tail and gauss at 0.
    if (q >= nothingArrived) return;
    tail = num_erfc(std::sqrt(q));
    gauss = std::exp(-q);
}

double LTRArcTerm1Int(double t, double cByR) {
    return std::sqrt(4 * cByR * t / pi);
}

double LTRArcTerm2Int(const Diffusion& d) {
    // For t = 1 ns and rclsqr = 4 ns, q is 1 and this gives 3 * 0.1573 - 1.1284 * 0.3679 = 0.057
    // ns.
    return (d.t + d.rclsqr / 2) * d.tail - std::sqrt(d.t * d.rclsqr / pi) * d.gauss;
}

double LTRArcTerm3Int(const Diffusion& d, double cByR) {
    return std::sqrt(cByR) * (2 * std::sqrt(d.t / pi) * d.gauss - std::sqrt(d.rclsqr) * d.tail);
}

bool LTRAcollinear(CurvePoint first, CurvePoint middle, CurvePoint last, double reltol, double abstol) {
    const auto area = [](CurvePoint from, CurvePoint to) {
        // The absolute width lets the points run either way in time: straightSpan passes them
        // latest first, endsStraight earliest first.
        return LTRAsegInt1({std::abs(to.time - from.time), std::abs(from.value), std::abs(to.value)});
    };
    const double withMiddle = area(first, middle) + area(middle, last);
    return std::abs(area(first, last) - withMiddle) < reltol * withMiddle + abstol;
}

}  // namespace zarel
