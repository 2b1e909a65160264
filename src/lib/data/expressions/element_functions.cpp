#include "data/expressions/element_functions.h"

#include <cstdlib>

#include "data/expressions/complex_math.h"
#include "data/expressions/elements.h"
#include "shell/settings.h"

namespace zarel {
namespace {

using std::numbers::pi;

template <class Number>
Number toRadians(Number angle) {
    return settings.degrees ? angle * pi / 180.0 : angle;
}

double fromRadians(double angle) {
    return settings.degrees ? toDegrees(angle) : angle;
}

// A logarithm, given its real form and the natural logarithm of its base. That of 0 is minus infinity.
template <class Logarithm>
std::optional<Samples> logarithms(const Samples& data, std::string_view label, Logarithm logarithm, double lnOfBase) {
    return mapElements(
        data, [=](double x) { return x >= 0 ? std::optional(logarithm(x)) : outOfRange(label); },
        [=](Complex z) -> std::optional<Complex> {
            const double modulus = std::abs(z);
            if (std::isnan(modulus)) return outOfRange(label);
            return Complex(logarithm(modulus), modulus == 0 ? 0 : std::arg(z) / lnOfBase);
        });
}

std::optional<double> randomBelow(double limit) {
    if (!(std::abs(limit) <= maxLength)) return outOfRange("rnd");
    const int count = static_cast<int>(std::floor(limit));
    // The generator that start-up seeds, so that a script's numbers are the same each run.
    return count == 0 ? 0 : std::rand() % count;  // NOLINT(cert-msc30-c,cert-msc50-cpp)
}

// A square root u + jv of a + jb. From (u + jv)^2 = a + jb: u^2 - v^2 = a and 2uv = b, so with m = |a + jb|,
// u^2 = (m + a)/2 and v^2 = (m - a)/2. The larger part (u where a >= 0, v where a < 0) is taken by its root, which
// loses no digits, with the sign of b, and the other follows from 2uv = b. On the real axis both parts are
// non-negative.
Complex squareRoot(Complex z) {
    const double a = z.real(), b = z.imag();
    if (b == 0) return a < 0 ? Complex(0, std::sqrt(-a)) : Complex(std::sqrt(a), 0);
    const double m = std::abs(z);
    if (a < 0) {
        const double v = std::copysign(std::sqrt((m - a) / 2), b);
        return {b / (2 * v), v};
    }
    const double u = std::copysign(std::sqrt((m + a) / 2), b);
    return {u, b / (2 * u)};
}

}  // namespace

std::optional<Samples> cx_magnitude(const Samples& data) {
    return mapElements(data, [](auto x) { return std::abs(x); });
}

std::optional<Samples> cx_phase(const Samples& data) {
    return mapElements(
        data, [](double x) { return fromRadians(x < 0 ? pi : 0); }, [](Complex z) { return fromRadians(std::arg(z)); });
}

std::optional<Samples> cx_timesj(const Samples& data) {
    return mapElements(
        data, [](double x) { return Complex(0, x); }, [](Complex z) { return Complex(-z.imag(), z.real()); });
}

std::optional<Samples> cx_realpart(const Samples& data) {
    return mapElements(data, [](Complex z) { return z.real(); });
}

std::optional<Samples> cx_imagpart(const Samples& data) {
    return mapElements(data, [](Complex z) { return z.imag(); });
}

std::optional<Samples> cx_positive(const Samples& data) {
    return mapElements(data, [](Complex z) { return z.real() > 0; });
}

std::optional<Samples> cx_decibel(const Samples& data) {
    const auto decibels = [](double ratio) { return std::optional(20 * std::log10(ratio)); };
    return mapElements(
        data, [=](double x) { return x > 0 ? decibels(x) : outOfRange("db"); },
        [=](Complex z) { return z != 0.0 ? decibels(std::abs(z)) : outOfRange("db"); });
}

std::optional<Samples> cx_log10(const Samples& data) {
    const auto logarithm = [](double x) { return std::log10(x); };
    return logarithms(data, "log", logarithm, std::numbers::ln10);
}

std::optional<Samples> cx_natlog(const Samples& data) {
    const auto logarithm = [](double x) { return std::log(x); };
    return logarithms(data, "ln", logarithm, 1);
}

std::optional<Samples> cx_exponential(const Samples& data) {
    const auto exponential = [](double x) { return std::exp(x); };
    return mapElements(data, exponential, cx_cexp);
}

std::optional<Samples> cx_squareroot(const Samples& data) {
    const auto realRoot = [](double x) { return std::sqrt(x); };
    const bool staysReal = data.isReal() && std::ranges::none_of(data.real(), [](double x) { return x < 0; });
    return staysReal ? mapElements(data, realRoot, squareRoot) : mapElements(data, squareRoot);
}

std::optional<Samples> cx_sine(const Samples& data) {
    return mapElements(data, [](auto x) { return std::sin(toRadians(x)); });
}

std::optional<Samples> cx_cosine(const Samples& data) {
    return mapElements(data, [](auto x) { return std::cos(toRadians(x)); });
}

std::optional<Samples> cx_tangent(const Samples& data) {
    return mapElements(data, []<class Number>(Number x) -> std::optional<Number> {
        const Number sine = std::sin(toRadians(x));
        const Number cosine = std::cos(toRadians(x));
        if (cosine == 0.0) return outOfRange("tan");
        return divide(sine, cosine);
    });
}

std::optional<Samples> cx_arctan(const Samples& data) {
    return mapElements(data, [](Complex z) { return fromRadians(std::atan(z.real())); });
}

std::optional<Samples> cx_negate(const Samples& data) {
    return mapElements(data, [](auto x) { return -x; });
}

std::optional<Samples> cx_lognot(const Samples& data) {
    return mapElements(data, [](auto x) { return x == 0.0; });
}

std::optional<Samples> cx_random(const Samples& data) {
    return mapElements(data, randomBelow, [](Complex limits) -> std::optional<Complex> {
        const auto re = randomBelow(limits.real());
        const auto im = re ? randomBelow(limits.imag()) : std::nullopt;
        if (!im) return std::nullopt;
        return Complex(*re, *im);
    });
}

}  // namespace zarel
