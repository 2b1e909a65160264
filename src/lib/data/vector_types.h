// The vocabulary of results: what a vector measures, and what kind of plot a long name stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zarel {

// A row of the vector-type table. There are more rows than the ones named here, and the user can add others.
enum class VectorType : std::uint8_t {
    None = 0,
    Time = 1,
    Frequency = 2,
    Voltage = 3,
    Current = 4,
    OutputNoise = 9,
    InputNoise = 10,
    Pole = 11,
    Zero = 12,
};

struct VectorTypeEntry {
    std::string name;
    std::string units;  // empty: none
};

// The rows of the table, in the order of their VectorType.
std::span<const VectorTypeEntry> vectorTypes();

// The name and the units of a type; empty when it has none.
std::string vtype_name(VectorType type);
std::string vtype_units(VectorType type);

// The type of that name, whatever its case; None for an unknown name.
VectorType vtype_index(std::string_view name);

// The abbreviation that starts the short name of a plot with this long name.
std::optional<std::string> plot_kind(std::string_view longName);

// These change the row of that name or pattern, or add one. False when the table is full.
bool defineVectorType(std::string_view name, std::string_view units);
bool definePlotKind(std::string_view abbreviation, std::string_view pattern);

}  // namespace zarel
