/*
 * Keeps two tables that can grow at run time and translates between names, types and
 * abbreviations. A VectorType is the row number in typeTable, so rows are changed or appended but
 * not moved or removed. Both define functions use claimRow to find or append a row by its key, and
 * the lookups answer an unknown entry with an empty or None result.
 */
#include "data/vector_types.h"

#include <algorithm>
#include <vector>

#include "util/text.h"

namespace zarel {
namespace {

// Row numbers thus end at 126, which fits the std::uint8_t beneath VectorType.
constexpr std::size_t maxVectorTypes = 127;
constexpr std::size_t maxPlotKinds = 511;

// The pattern is the key; several rows may share an abbreviation, as the three for dc do.
struct PlotKindEntry {
    std::string abbreviation;
    std::string pattern;  // looked for in the lower-cased long name
};

// The order is bound to the enumerators: voltage must stay in row 3 because VectorType::Voltage is
// 3.
std::vector<VectorTypeEntry> typeTable{
    {"notype", ""},
    {"time", "S"},
    {"frequency", "Hz"},
    {"voltage", "V"},
    {"current", "A"},
    {"onoise-spectrum", "(V or A)^2/Hz"},
    {"onoise-integrated", "V or A"},
    {"inoise-spectrum", "(V or A)^2/Hz"},
    {"inoise-integrated", "V or A"},
    {"output-noise", ""},
    {"input-noise", ""},
    {"pole", ""},
    {"zero", ""},
    {"s-param", ""},
};

// The first row that matches decides.
std::vector<PlotKindEntry> kindTable{
    {"tran", "transient"},   {"op", "op"},       {"tf", "function"}, {"dc", "d.c."},     {"dc", "dc"},
    {"dc", "transfer"},      {"ac", "a.c."},     {"ac", "ac"},       {"pz", "pz"},       {"pz", "p.z."},
    {"pz", "pole-zero"},     {"disto", "disto"}, {"dist", "dist"},   {"noise", "noise"}, {"sens", "sens"},
    {"sens", "sensitivity"}, {"sens2", "sens2"}, {"zr", "s.p."},     {"zr", "zr"},       {"harm", "harm"},
    {"spect", "spect"},
};

// Gives a copy, which stays valid when the table grows.
VectorTypeEntry entryOf(VectorType type) {
    const auto row = static_cast<std::size_t>(type);
    return row < typeTable.size() ? typeTable[row] : VectorTypeEntry{};
}

template <class Row>
auto findRow(std::vector<Row>& table, std::string Row::*key, std::string_view text) {
    return std::ranges::find_if(table, [&](const Row& row) { return txt_ciequal(row.*key, text); });
}

// The row with this key, which is appended when it is missing; null when there is no room for it.
template <class Row>
Row* claimRow(std::vector<Row>& table, std::size_t maxRows, std::string Row::*key, std::string_view text) {
    if (const auto row = findRow(table, key, text); row != table.end()) return &*row;
    if (table.size() == maxRows) return nullptr;
    table.emplace_back().*key = text;
    // Valid until the next row is appended, which may move the storage, so callers use it at once.
    return &table.back();
}

}  // namespace

std::span<const VectorTypeEntry> vectorTypes() {
    return typeTable;
}

std::string vtype_name(VectorType type) {
    return entryOf(type).name;
}

std::string vtype_units(VectorType type) {
    return entryOf(type).units;
}

VectorType vtype_index(std::string_view name) {
    const auto row = findRow(typeTable, &VectorTypeEntry::name, name == "none" ? "notype" : name);
    return row == typeTable.end() ? VectorType::None : static_cast<VectorType>(row - typeTable.begin());
}

std::optional<std::string> plot_kind(std::string_view longName) {
    const std::string name = txt_tolower(longName);
    for (const PlotKindEntry& kind : kindTable) {
        // Order matters here: "Transfer Function" meets "function" before "transfer" and so gives
        // tf, not dc.
        if (txt_contains(kind.pattern, name)) return kind.abbreviation;
    }
    return std::nullopt;
}

bool defineVectorType(std::string_view name, std::string_view units) {
    VectorTypeEntry* row = claimRow(typeTable, maxVectorTypes, &VectorTypeEntry::name, name);
    if (row) row->units = units;
    return row != nullptr;
}

bool definePlotKind(std::string_view abbreviation, std::string_view pattern) {
    // A new pattern goes to the end, so an earlier row that matches the same long name still wins.
    PlotKindEntry* row = claimRow(kindTable, maxPlotKinds, &PlotKindEntry::pattern, pattern);
    if (row) row->abbreviation = abbreviation;
    return row != nullptr;
}

}  // namespace zarel
