// Parameters: how the front end sets and asks the values of devices, models, nodes and analyses.
//
// Each kind of record has a table of ParamInfo rows. A row describes its parameter and also knows how to reach it, so
// setting and asking are written once. The rows are made with param_rows.h.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/uid.h"
#include "util/error_code.h"
#include "util/flags.h"
#include "util/numbers.h"

namespace zarel {

struct CircuitNode;
struct ExprTree;
struct SimCircuit;

// A value that the user may give. It holds its default until then.
template <class T>
struct Param {
    T value{};
    bool given = false;

    constexpr operator const T&() const { return value; }
    constexpr void set(T newValue) { *this = {std::move(newValue), true}; }

    // For a default that depends on other values, and so is worked out anew for every run.
    constexpr void defaultTo(T fallback) {
        if (!given) value = std::move(fallback);
    }
};

enum class ParamFlags : unsigned {
    None = 0,

    // The type of the value.
    Flag = 0x1,  // an int read as true or false
    Integer = 0x2,
    Real = 0x4,
    ComplexNumber = 0x8,
    Node = 0x10,
    String = 0x20,
    Instance = 0x40,  // the Uid of a device
    Tree = 0x80,
    List = 0x8000,  // with Integer or Real
    TypeMask = 0x80ff,

    // How the row may be used.
    Ask = 0x1000,
    Set = 0x2000,
    SetAsk = Set | Ask,
    Alias = 0x10000,           // a second name of the row before it
    Principal = 0x20000,       // what a value without a keyword sets
    Unlisted = 0x2000000,      // shown only when all parameters are asked for
    ReadsCircuit = 0x4000000,  // the answer comes from the circuit, such as its solution, not from the record alone
};

template <>
inline constexpr bool isFlagSet<ParamFlags> = true;

using ExprTreeRef = std::shared_ptr<const ExprTree>;

using ParamValue = std::variant<int, double, Complex, std::string, Uid, CircuitNode*, ExprTreeRef, std::vector<int>,
                                std::vector<double>>;

// The base of every record that has a parameter table.
struct ParamOwner {};

struct ParamInfo {
    std::string_view keyword;
    int id;  // rows with one id are the same parameter
    ParamFlags flags;
    std::string_view description;

    // The record must be of the kind whose table holds the row. An empty slot means BadParam.
    ErrorCode (*set)(ParamOwner& record, const ParamValue& value) = nullptr;
    ParamValue (*ask)(const ParamOwner& record, const SimCircuit& ckt) = nullptr;

    constexpr ParamFlags type() const { return flags & ParamFlags::TypeMask; }
};

using ParamTable = std::span<const ParamInfo>;

// The first row with exactly this keyword and all the wanted flags, or null.
const ParamInfo* findParam(ParamTable table, std::string_view keyword, ParamFlags wanted = ParamFlags::None);

// Sets the parameter with this id: BadParam when no row can, BadValue for a value of another type than the row's.
ErrorCode setParam(ParamTable table, ParamOwner& record, int id, const ParamValue& value);

// The value of the parameter with this id; none when no row can answer.
std::optional<ParamValue> askParam(ParamTable table, const ParamOwner& record, int id, const SimCircuit& ckt);

}  // namespace zarel
