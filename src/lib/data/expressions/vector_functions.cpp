/*
 * Computes functions whose result depends on a whole vector: normalizing, averaging, length,
 * generated sequences, interpolation and slopes. Most need the samples alone, but interpolation
 * and slopes also look up the scale through the vector's plot and stop when there is none. Those
 * two check lengths and number types before they hand plain spans of reals to the numeric
 * routines. Their polynomial degrees are read from shell variables at each call.
 */
#include "data/expressions/vector_functions.h"

#include <numeric>

#include "data/expressions/arithmetic.h"
#include "data/expressions/element_functions.h"
#include "data/expressions/elements.h"
#include "data/expressions/interpolation.h"
#include "data/plot.h"
#include "shell/variables.h"

namespace zarel {
namespace {

constexpr int defaultSlopeDegree = 2;

template <class Function>
std::optional<Samples> generate(const Samples& count, std::string_view label, Function element) {
    const double length = count.size() == 0 ? 0 : std::abs(count.at(0));
    // The negated comparison also refuses NaN, for which a plain "greater than" would be false.
    // The check must come before the conversion to an integer, which is undefined for values out
    // of range. The fraction is then dropped: 3.7 gives 3 elements, -4 gives 4, and 0.2 or an
    // empty vector gives 1.
    if (!(length <= maxLength)) return outOfRange(label);
    return tabulate(std::max<std::size_t>(1, static_cast<std::size_t>(length)), element);
}

VectorRef plotScale(const Vector& vector) {
    // The vector does not keep its plot alive, so the plot may be gone; the result is then null,
    // as for a plot without a scale.
    const PlotRef plot = vector.plot.lock();
    return plot ? plot->scale() : nullptr;
}

bool isMonotonic(std::span<const double> scale) {
    // The first two points set the direction, and a later pair that differs from it is a turn.
    // With fewer than two points the test is never called, so scale[1] is not read.
    const auto turns = [=](double a, double b) { return (a < b) != (scale[0] < scale[1]); };
    return std::ranges::adjacent_find(scale, turns) == scale.end();
}

// Why the vector cannot be carried from the old scale onto the new one, if so.
std::optional<std::string_view> interpolationObstacle(const Vector& vector, const Vector& oldScale,
                                                      const Vector& newScale) {
    // Both scales must be known to be real before their real data are read for the monotonic tests
    // further down.
    if (!newScale.isReal()) return "new scale has complex data";
    if (!oldScale.isReal()) return "old scale has complex data";
    if (vector.length() != oldScale.length()) return "lengths don't match";
    if (!vector.isReal()) return "argument has complex data";
    if (!isMonotonic(oldScale.data.real())) return "old scale not monotonic";
    if (!isMonotonic(newScale.data.real())) return "new scale not monotonic";
    return std::nullopt;
}

// The data fall into blocks of one length, each differentiated by itself. The scale either runs along all blocks or
// its first points serve every block.
Samples differentiateBlocks(std::span<const double> data, std::span<const double> scale, std::size_t blockLength) {
    const int degree = cp_getvar<int>("dpolydegree").value_or(defaultSlopeDegree);
    std::vector<double> slopes;
    slopes.reserve(data.size());
    for (std::size_t start = 0; start < data.size(); start += blockLength) {
        const std::size_t length = std::min(blockLength, data.size() - start);
        // With 12 values in blocks of 4, a scale of 12 points gives the second block its points 4
        // to 7, while a scale of 4 points gives every block its points 0 to 3. The scale must
        // cover at least one block, which cx_deriv checks.
        const auto abscissas = scale.size() >= data.size() ? scale.subspan(start, length) : scale.first(length);
        const auto block = ft_differentiate(data.subspan(start, length), abscissas, degree);
        slopes.insert(slopes.end(), block.begin(), block.end());
    }
    return slopes;
}

}  // namespace

std::optional<Samples> cx_normalize(const Samples& data) {
    double largest = 0;
    data.visit([&](auto values) {
        for (const auto value : values) largest = std::max(largest, std::abs(value));
    });
    // An empty vector ends here too, since nothing raised the maximum. Otherwise signs are kept:
    // -4 and 2 become -1 and 0.5.
    if (largest == 0) {
        printErr("Error: can't normalize a 0 vector\n");
        return std::nullopt;
    }
    return mapElements(data, [=](auto x) { return x / largest; });
}

std::optional<Samples> cx_average(const Samples& data) {
    if (data.size() == 0) return outOfRange("mean");
    return data.visit([]<class Number>(std::span<const Number> values) {
        // The start value has the element type, so complex elements are summed as complex numbers.
        const Number sum = std::accumulate(values.begin(), values.end(), Number{});
        return Samples(std::vector{sum / static_cast<double>(values.size())});
    });
}

std::optional<Samples> cx_veclength(const Samples& data) {
    return Samples(std::vector{static_cast<double>(data.size())});
}

std::optional<Samples> cx_sequence(const Samples& data) {
    return generate(data, "vector", [](std::size_t i) { return static_cast<double>(i); });
}

std::optional<Samples> cx_ones(const Samples& data) {
    return generate(data, "unitvec", [](std::size_t) { return 1.0; });
}

std::optional<Samples> cx_interpolate(const Vector& vector) {
    const VectorRef oldScale = plotScale(vector);
    const VectorRef newScale = currentPlot()->scale();
    if (!oldScale || !newScale) {
        printErr("Internal error: cx_interpolate: bad scale\n");
        return std::nullopt;
    }
    // The scales are read as real data below, which holds only once this check has passed.
    if (const auto obstacle = interpolationObstacle(vector, *oldScale, *newScale)) {
        printErr("Error: %s\n", *obstacle);
        return std::nullopt;
    }
    const int degree = cp_getvar<int>("polydegree").value_or(1);
    return ft_interpolate(vector.data.real(), oldScale->data.real(), newScale->data.real(), degree);
}

std::optional<Samples> cx_deriv(const Vector& vector) {
    const VectorRef scale = plotScale(vector);
    if (!scale) {
        printErr("Internal error: cx_deriv: bad scale\n");
        return std::nullopt;
    }
    // An array is taken in blocks of its first size.
    const std::size_t firstSize = vector.dimensions().front();
    // A first size of 0 makes the whole vector one block. The block length is then 0 only for an
    // empty vector, where the loop over the blocks does not run.
    const std::size_t blockLength = firstSize == 0 ? vector.length() : firstSize;
    if (scale->length() < blockLength) {
        printErr("Error: lengths don't match\n");
        return std::nullopt;
    }

    // A complex scale counts with its real part. The samples stay in a local variable because the
    // lambda takes spans into them.
    const Samples abscissas = *cx_realpart(scale->data);
    const auto slopes = [&](const Samples& part) {
        return differentiateBlocks(part.real(), abscissas.real(), blockLength);
    };
    if (vector.isReal()) return slopes(vector.data);
    // The real and imaginary parts are differentiated separately against the same scale and joined
    // again.
    return cx_pair(slopes(*cx_realpart(vector.data)), slopes(*cx_imagpart(vector.data)));
}

}  // namespace zarel
