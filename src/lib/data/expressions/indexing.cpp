/*
 * Picks elements out of a vector, either by position in its first dimension or by the value of its
 * scale. Both operators read their limits from a one-element selector through limitsOf, which
 * orders them and remembers whether they came in falling order. Selection then runs upwards, and a
 * falling pair reverses what was found at the end. The result is a new vector made by
 * derivedVector, to which op_ind gives the remaining dimensions and op_scalesel the scale.
 */
#include "data/expressions/indexing.h"

#include "data/expressions/elements.h"
#include "data/expressions/functions.h"

namespace zarel {
namespace {

// Both limits are inclusive, and lower is not above upper; descending records that they were given
// the other way round.
struct Limits {
    double lower;
    double upper;
    bool descending;
};

Limits limitsOf(const Vector& selector) {
    const double first = selector.data.realAt(0);
    // A real selector gives one limit twice, so it selects a single position or scale value. The
    // pair 5,2 becomes lower 2, upper 5, descending.
    const double second = selector.isReal() ? first : selector.data.at(0).imag();
    return second < first ? Limits{second, first, true} : Limits{first, second, false};
}

// For a size of 5, limit 7 becomes 4 and limit -1 becomes 0. The size must be at least 1.
std::size_t clampLimit(std::string_view which, int limit, std::size_t size) {
    const auto allowed = std::clamp<long long>(limit, 0, static_cast<long long>(size) - 1);
    if (allowed != limit) printErr("Warning: %s limit %d should be %d\n", which, limit, allowed);
    return allowed;
}

void reverseBlocks(Samples& data, std::size_t blockSize) {
    data = *data.visit([=](auto values) {
        // Blocks change places but keep their inner order: 0 1 2 3 4 5 in blocks of 2 has
        // lastBlock 2 and becomes 4 5 2 3 0 1.
        const std::size_t lastBlock = values.size() / blockSize - 1;
        return tabulate(values.size(),
                        [=](std::size_t i) { return values[(lastBlock - i / blockSize) * blockSize + i % blockSize]; });
    });
}

// The positions at which the scale lies within the limits, in the order in which they are wanted.
std::vector<std::size_t> positionsWithin(const Samples& scale, const Limits& limits) {
    std::vector<std::size_t> positions;
    scale.visit([&](auto values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (limits.lower <= std::real(values[i]) && std::real(values[i]) <= limits.upper) positions.push_back(i);
        }
    });
    if (limits.descending) std::ranges::reverse(positions);
    return positions;
}

}  // namespace

// NOLINTNEXTLINE(performance-unnecessary-value-param): the signature of every binary operator
std::optional<Vector> op_ind(Vector vector, const Vector& index) {
    // An array with a shape may be indexed even when it holds one element.
    if (vector.shape().empty() && vector.length() <= 1) {
        printErr("Error: no indexing on a scalar (%s)\n", vector.name);
        return std::nullopt;
    }
    if (index.length() != 1) {
        printErr("Error: index %s is not of length 1\n", index.name);
        return std::nullopt;
    }
    const Limits limits = limitsOf(index);
    const auto wantedUpper = toIndex(limits.upper);
    // An empty wantedLower stands for the failure of either conversion.
    const auto wantedLower = wantedUpper ? toIndex(limits.lower) : std::nullopt;
    if (!wantedLower) return std::nullopt;

    // Each value of the first index stands for one block of elements.
    Dimensions sizes = vector.dimensions();
    // In a 3x4 array a block has 12 / 3 = 4 elements, so the limits 1,2 take 8 elements from
    // offset 4 and leave a 2x4 array.
    const std::size_t blockSize = vector.length() / sizes.front();
    const std::size_t upper = clampLimit("upper", *wantedUpper, sizes.front());
    const std::size_t lower = clampLimit("lower", *wantedLower, sizes.front());
    sizes.front() = upper - lower + 1;
    Samples data = vector.data.slice(lower * blockSize, sizes.front() * blockSize);
    if (limits.descending) reverseBlocks(data, blockSize);
    // A single position loses its dimension: one row of a 3x4 array has the dimension 4 alone.
    if (lower == upper) sizes.erase(sizes.begin());

    Vector result = derivedVector(vector, txt_format("%s[%s]", vector.name, index.name), std::move(data));
    result.setDimensions(std::move(sizes));
    return result;
}

std::optional<Vector> op_scalesel(Vector vector, const Vector& range) {
    const VectorRef scale = scaleOf(vector);
    if (!scale) {
        printErr("Error: no scale for vector %s\n", vector.name);
        return std::nullopt;
    }
    if (range.length() != 1) {
        printErr("Error: strange range specification\n");
        return std::nullopt;
    }

    // The scale decides the length. What a shorter vector cannot supply stays 0, at the end.
    std::vector<std::size_t> positions = positionsWithin(scale->data, limitsOf(range));
    // Counted before the positions beyond the vector are erased, so that the result keeps a place
    // for each of them.
    const std::size_t length = positions.size();
    if (std::erase_if(positions, [&](std::size_t i) { return i >= vector.length(); }) > 0) {
        printErr("Error: something funny..\n");
    }
    Samples data = *vector.data.visit([&]<class Number>(std::span<const Number> values) {
        return tabulate(length, [&](std::size_t i) { return i < positions.size() ? values[positions[i]] : Number{}; });
    });

    Vector result = derivedVector(vector, txt_format("%s[[%s]]", vector.name, range.name), std::move(data));
    result.setScale(scale);
    return result;
}

}  // namespace zarel
