/*
 * Maps function names to their implementations and applies them to vectors. A call computes new
 * samples for each argument, then wraps them in a derived vector that inherits the operand's
 * presentation, scale and shape. Calls of v take another path, in which the argument's spelling is
 * looked up as a vector name in the current plot.
 */
#include "data/expressions/functions.h"

#include <algorithm>

#include "data/expressions/element_functions.h"
#include "data/expressions/vector_functions.h"
#include "data/lookup.h"
#include "util/streams.h"

namespace zarel {
namespace {

// Each row but the last fills one callback: onData for functions that need the samples alone,
// onVector for those that take the whole vector. The row for v has neither, as nodeVoltage does
// its work.
constexpr FunctionEntry functionTable[]{
    {"mag", cx_magnitude},
    {"magnitude", cx_magnitude},
    {"ph", cx_phase},
    {"phase", cx_phase},
    {"j", cx_timesj},
    {"real", cx_realpart},
    {"re", cx_realpart},
    {"imag", cx_imagpart},
    {"im", cx_imagpart},
    {"db", cx_decibel},
    {"log", cx_log10},
    {"log10", cx_log10},
    {"ln", cx_natlog},
    {"exp", cx_exponential},
    {"abs", cx_magnitude},
    {"sqrt", cx_squareroot},
    {"sin", cx_sine},
    {"cos", cx_cosine},
    {"tan", cx_tangent},
    {"atan", cx_arctan},
    {"norm", cx_normalize},
    {"rnd", cx_random},
    {"pos", cx_positive},
    {"mean", cx_average},
    {"vector", cx_sequence},
    {"unitvec", cx_ones},
    {"length", cx_veclength},
    {.name = "interpolate", .onVector = cx_interpolate},
    {.name = "deriv", .onVector = cx_deriv},
    {.name = "v"},
};

}  // namespace

// The match is exact, including case. The pointer refers to a static table and stays valid for the
// whole run.
const FunctionEntry* findFunction(std::string_view name) {
    const auto* entry = std::ranges::find(functionTable, name, &FunctionEntry::name);
    return entry == std::end(functionTable) ? nullptr : entry;
}

std::vector<Vector> ft_callfunc(const FunctionEntry& function, std::vector<Vector> arguments) {
    for (Vector& vector : arguments) {
        auto data = function.onData ? function.onData(vector.data) : function.onVector(vector);
        // One failing match of a wildcard discards the results of all the others.
        if (!data) return {};
        Vector result = derivedVector(vector, txt_format("%s(%s)", function.name, vector.name), std::move(*data));
        result.setScale(vector.details->scale);
        result.setDimensions(vector.shape());
        // The operand is overwritten last because its name, scale and shape are read above.
        vector = std::move(result);
    }
    return arguments;
}

std::vector<Vector> nodeVoltage(const Leaf& node) {
    const std::vector<std::string> names = callSpellings("v", node);
    // Spellings are tried in order, and the first with a match wins.
    for (const std::string& name : names) {
        if (const VectorChain found = vec_findcase(name, *currentPlot()); !found.empty()) return copiesOf(found);
    }
    printErr("Error: no such vector %s\n", names.front());
    return {};
}

Vector derivedVector(const Vector& operand, std::string name, Samples data) {
    Vector derived{.name = std::move(name),
                   .type = operand.type,
                   .grid = operand.grid,
                   .plotStyle = operand.plotStyle,
                   .data = std::move(data),
                   .plot = currentPlot()};
    // Of the details only the colour is carried over; ft_callfunc sets the scale itself.
    if (const std::string& color = operand.details->colorName; !color.empty())
        derived.details = VectorDetails{.colorName = color};
    return derived;
}

}  // namespace zarel
