// The table of built-in functions, and the application of one to vectors.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "data/expressions/tree.h"

namespace zarel {

// One of the two operations is set, except for "v", which takes the name of a node instead of a value.
struct FunctionEntry {
    std::string_view name;
    std::optional<Samples> (*onData)(const Samples& data) = nullptr;
    std::optional<Samples> (*onVector)(const Vector& vector) = nullptr;  // also needs the plot or the shape

    bool takesNodeName() const { return !onData && !onVector; }
};

// The function of exactly this name; null when there is none.
const FunctionEntry* findFunction(std::string_view name);

// The function's value for each of the vectors; empty when it fails for one.
std::vector<Vector> ft_callfunc(const FunctionEntry& function, std::vector<Vector> arguments);

// The value of v(node), from the current plot; empty, after a message, when there is no such node.
std::vector<Vector> nodeVoltage(const Leaf& node);

// A vector of the current plot with the data, and with the type and the drawing hints, but not the limits, of the
// operand that it was computed from.
Vector derivedVector(const Vector& operand, std::string name, Samples data);

}  // namespace zarel
