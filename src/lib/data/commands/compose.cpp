#include "data/commands/compose.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "data/expressions/elements.h"
#include "data/expressions/evaluator.h"
#include "data/plot.h"
#include "shell/numparse.h"
#include "util/streams.h"

namespace zarel {
namespace {

// ---- compose name values expression ...

// The sizes of a vector: those of an array, the length of a list, and none for a single value.
Dimensions extentOf(const Vector& vector) {
    if (vector.shape().size() > 1) return vector.shape();
    return vector.length() > 1 ? Dimensions{vector.length()} : Dimensions{};
}

// Puts every element of the vector of these sizes at its own index in a block that may be larger in any dimension.
template <class Element>
void compose_copyblock(const Vector& vector, const Dimensions& sizes, const Dimensions& blockSizes,
                       std::span<Element> block) {
    Dimensions index(sizes.size());
    for (std::size_t i = 0, count = dims_product(sizes); i < count; ++i, dims_increment(index, sizes)) {
        std::size_t place = 0;
        for (std::size_t d = 0; d < index.size(); ++d) place = place * blockSizes[d] + index[d];
        block[place] = elementAs<Element>(vector.data.at(i));
    }
}

template <class Element>
Samples joinBlocks(const VectorChain& vectors, const std::vector<Dimensions>& sizes, const Dimensions& blockSizes) {
    const std::size_t blockLength = dims_product(blockSizes);
    std::vector<Element> elements(vectors.size() * blockLength);
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        compose_copyblock(*vectors[i], sizes[i], blockSizes, std::span(elements).subspan(i * blockLength, blockLength));
    }
    return elements;
}

// Each vector fills a block of the largest sizes among them. Arrays must have as many dimensions as the first
// vector; a list or a single value stands for an array whose first size is its length and whose others are 1, and
// where the first vector is a single value, each vector gives its first value.
std::optional<Samples> composeValues(std::span<const std::string> words) {
    const std::optional<VectorChain> vectors = ft_evaluatelist(words);
    if (!vectors) return std::nullopt;

    const std::size_t dimensionality = extentOf(*vectors->front()).size();
    if (dimensionality == maxDimensions) {
        printErr("Error: max dimensionality is %d\n", maxDimensions);
        return std::nullopt;
    }
    Dimensions blockSizes(dimensionality, 1);
    std::vector<Dimensions> sizes;
    for (const VectorRef& vector : *vectors) {
        Dimensions& extent = sizes.emplace_back(extentOf(*vector));
        if (extent.size() > 1 && extent.size() != dimensionality) {
            printErr("Error: all vectors must be of the same dimensionality\n");
            return std::nullopt;
        }
        if (extent.empty()) extent = {1};
        extent.resize(dimensionality, 1);
        for (std::size_t d = 0; d < dimensionality; ++d) blockSizes[d] = std::max(blockSizes[d], extent[d]);
    }
    if (vectors->size() * dims_product(blockSizes) > maxLength) return outOfRange("compose");
    return std::ranges::all_of(*vectors, &Vector::isReal) ? joinBlocks<double>(*vectors, sizes, blockSizes)
                                                          : joinBlocks<Complex>(*vectors, sizes, blockSizes);
}

// ---- compose name parameter=value ...

// The relative error that a step may have, as 0.1 has on its way to 0.3.
constexpr double stepTolerance = 1e-9;

struct ParameterRow {
    std::string_view name;
    bool supported = false;  // the others are read and checked, but define no series
    bool givesCount = false;
    bool numeric = true;
};

constexpr ParameterRow parameterRows[] = {
    {.name = "start", .supported = true},
    {.name = "stop", .supported = true},
    {.name = "step", .supported = true},
    {.name = "lin", .supported = true, .givesCount = true},
    {.name = "log", .givesCount = true},
    {.name = "dec", .givesCount = true},
    {.name = "gauss", .givesCount = true},
    {.name = "random", .givesCount = true},
    {.name = "center"},
    {.name = "span"},
    {.name = "mean"},
    {.name = "sd"},
    {.name = "pool", .numeric = false},
};

struct Assignment {
    std::string_view name;  // as typed
    std::string_view text;
    double value = 0;

    void reject() const { printErr("Error: bad parm %s = %s\n", name, text); }
};

struct Parameters {
    std::map<std::string_view, Assignment> given;  // by the name of the row

    std::optional<double> operator[](std::string_view name) const {
        return given.contains(name) ? std::optional(given.at(name).value) : std::nullopt;
    }
};

// Takes "name=value", with or without blanks around the "=", off the words.
std::optional<Assignment> takeAssignment(std::span<const std::string>& words) {
    const auto takeWord = [&]() -> std::string_view {
        if (words.empty()) return {};
        return std::exchange(words, words.subspan(1)).front();
    };
    std::string_view rest = takeWord();
    const std::string_view name = rest.substr(0, rest.find('='));
    rest = name.size() < rest.size() ? rest.substr(name.size()) : takeWord();
    if (!rest.starts_with('=')) return std::nullopt;
    const std::string_view text = rest.size() > 1 ? rest.substr(1) : takeWord();
    return text.empty() ? std::nullopt : std::optional(Assignment{name, text});
}

std::optional<Parameters> readParameters(std::span<const std::string> words) {
    Parameters parameters;
    while (!words.empty()) {
        std::optional<Assignment> assignment = takeAssignment(words);
        if (!assignment) {
            printErr("Error: bad syntax\n");
            return std::nullopt;
        }
        const auto row = std::ranges::find(parameterRows, txt_tolower(assignment->name), &ParameterRow::name);
        if (row == std::end(parameterRows)) continue;
        const std::optional<double> value = leadingNumber(assignment->text);
        if (!value && row->numeric) {
            assignment->reject();
            return std::nullopt;
        }
        assignment->value = value.value_or(0);
        parameters.given[row->name] = *assignment;
    }
    return parameters;
}

// Whether the parameters describe a linear series. When they do not, the reason has been printed.
bool describeSeries(const Parameters& parameters) {
    const auto isGiven = [&](const ParameterRow& row) { return parameters.given.contains(row.name); };
    const auto counts = std::ranges::count_if(parameterRows, [&](auto& row) { return row.givesCount && isGiven(row); });
    const auto unsupported =
        std::ranges::find_if(parameterRows, [&](auto& row) { return !row.supported && isGiven(row); });
    if (parameters["step"] == 0.0) {
        printErr("Error: step cannot = 0.0\n");
    } else if (counts > 1) {
        printErr("Error: can have at most one of (lin, log, dec, random, gauss)\n");
    } else if (unsupported != std::end(parameterRows)) {
        printErr("Error: %s: operation not supported\n", unsupported->name);
    } else if (counts == 0 && !(parameters["start"] && parameters["stop"] && parameters["step"])) {
        printErr("Error: either one of (lin, log, dec, random, gauss) must be given, or all\n");
        printErr("\tof (start, stop, and step) must be given.\n");
    } else {
        return true;
    }
    return false;
}

// The step of a series: from start towards stop when both are given, whatever the sign of a given step.
double stepOf(const Parameters& parameters) {
    const std::optional<double> step = parameters["step"];
    if (!parameters["start"] || !parameters["stop"]) return step.value_or(1);
    const double span = *parameters["stop"] - *parameters["start"];
    if (const std::optional<double> lin = parameters["lin"]) {
        const double needed = span / *lin;
        if (!step) return needed;
        if (std::abs(std::abs(*step) - std::abs(needed)) > stepTolerance * std::abs(needed)) {
            printErr("Warning: bad step -- should be %g\n", needed);
            return needed;
        }
    }
    return std::copysign(*step, span);
}

std::optional<Samples> composeSeries(std::span<const std::string> words) {
    const std::optional<Parameters> read = readParameters(words);
    if (!read || !describeSeries(*read)) return std::nullopt;
    const Parameters& parameters = *read;

    // With lin the series ends one step before stop; without, it includes stop.
    const std::optional<double> lin = parameters["lin"];
    const std::optional<double> stop = parameters["stop"];
    const double count =
        std::floor(lin ? *lin : std::abs((*stop - *parameters["start"]) / *parameters["step"]) + stepTolerance + 1);
    if (!(count >= 1 && count <= maxLength)) {
        parameters.given.at(lin ? "lin" : "step").reject();
        return std::nullopt;
    }

    const double step = stepOf(parameters);
    const double start = parameters["start"].value_or(stop && lin ? *stop - *lin * step : 0);
    std::vector<double> values(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = start + static_cast<double>(i) * step;
    return Samples(std::move(values));
}

}  // namespace

void com_compose(const WordChain& words) {
    const std::span<const std::string> arguments = std::span(words).subspan(1);
    const std::optional<Samples> data =
        arguments.front() == "values" ? composeValues(arguments.subspan(1)) : composeSeries(arguments);
    if (data) replaceVector({.name = word_unquote(words.front()), .data = *data});
}

}  // namespace zarel
