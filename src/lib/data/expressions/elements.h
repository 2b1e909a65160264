// The loop over the elements that all operators and functions share, and their common failure.
#pragma once

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/vector.h"
#include "util/streams.h"

namespace zarel {

// Reports that an argument lies outside the domain of the operation with this label.
inline std::nullopt_t outOfRange(std::string_view label) {
    printErr("Error: argument out of range for %s\n", label);
    return std::nullopt;
}

// The integer part of an index as the user gave it, held within the range of an int; NaN is reported and gives none.
inline std::optional<int> toIndex(double value) {
    if (std::isnan(value)) return outOfRange("index");
    return static_cast<int>(std::clamp<double>(value, std::numeric_limits<int>::min(), maxLength));
}

// The samples element(0) ... element(length - 1), of the kind that the function returns; a truth value becomes 1 or 0.
// A function that can fail returns an optional, and its first failure ends the loop.
template <class Function>
std::optional<Samples> tabulate(std::size_t length, Function element) {
    using Outcome = decltype(std::optional(element(0)));
    // Reserved, not sized: filling a new vector with zeros first would cost as much as the arithmetic.
    std::vector<std::conditional_t<std::is_same_v<Outcome, std::optional<Complex>>, Complex, double>> result;
    result.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const Outcome outcome = element(i);
        if (!outcome) return std::nullopt;
        result.push_back(*outcome);
    }
    return Samples(std::move(result));
}

// A function of one element, given for real and for complex data, over all elements.
template <class OnReal, class OnComplex>
std::optional<Samples> mapElements(const Samples& data, OnReal onReal, OnComplex onComplex) {
    const auto map = [](auto values, auto function) {
        return tabulate(values.size(), [=](std::size_t i) { return function(values[i]); });
    };
    return data.isReal() ? map(data.real(), onReal) : map(data.complex(), onComplex);
}

// The same for a function that is written once for both kinds.
template <class Function>
std::optional<Samples> mapElements(const Samples& data, Function function) {
    return mapElements(data, function, function);
}

}  // namespace zarel
