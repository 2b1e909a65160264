/*
 * Builds the text of one block. heading writes the names, then parameterRow adds one row at a
 * time: valueCells asks each device for its value, and CellMaker turns the answer into one or more
 * cells, which are stacked as lines. The caller must pass at least one device, and the first one
 * decides the type and the parameter table for all.
 */
#include "control/show_block.h"

#include <algorithm>

namespace zarel {
namespace {

constexpr std::string_view blankCell = "          ";
constexpr std::string_view emptyListCell = "         -";
constexpr std::string_view noAnswerCell = " ---------";
constexpr std::string_view noSuchRowCell = " ?????????";
constexpr std::string_view namelessCell = " <??????\?>";
constexpr std::string_view unprintableCell = " ******** ";

// What one device shows in one row, line by line.
using Cells = std::vector<std::string>;

// Visitor over the kinds of ParamValue. std::visit calls it by reference, so the cells gather in
// the object that valueCells holds.
struct CellMaker {
    Cells cells;

    void operator()(int value) { cells.push_back(txt_format(" % 9d", value)); }
    void operator()(double value) { cells.push_back(txt_format(" % 9.3g", value)); }
    void operator()(const std::string& text) { cells.push_back(txt_format(" %9.9s", text)); }
    void operator()(Uid device) { cells.push_back(txt_format(" %9.9s ", device)); }
    void operator()(const CircuitNode*) { cells.emplace_back(unprintableCell); }
    void operator()(const ExprTreeRef&) { cells.emplace_back(unprintableCell); }
    // The real part stands above the imaginary part, by way of the list overload.
    void operator()(Complex value) { (*this)(std::vector{value.real(), value.imag()}); }

    template <class Element>
    void operator()(const std::vector<Element>& list) {
        for (const Element element : list) (*this)(element);
        // An empty list still fills one cell, so a row never shrinks to zero lines.
        if (list.empty()) cells.emplace_back(emptyListCell);
    }
};

Cells valueCells(const EngineCircuit& engine, DeviceRef device, const ParamInfo* row) {
    const std::optional<ParamValue> value = row ? askDevice(engine, device, *row) : std::nullopt;
    // Question marks mean that the keyword names no parameter that can be asked; dashes, that the
    // device gave no value for it.
    if (!value) return {std::string(row ? noAnswerCell : noSuchRowCell)};
    CellMaker maker;
    std::visit(maker, *value);
    return std::move(maker.cells);
}

// Takes as many lines as the longest of its values needs.
std::string parameterRow(const EngineCircuit& engine, std::span<const DeviceRef> devices, std::string_view label,
                         const ParamInfo* row) {
    std::vector<Cells> columns;
    for (const DeviceRef device : devices) columns.push_back(valueCells(engine, device, row));
    const std::size_t lines = std::ranges::max_element(columns, {}, &Cells::size)->size();

    std::string text;
    for (std::size_t line = 0; line < lines; ++line) {
        text += txt_format("%10.10s", line == 0 ? label : "");
        // If one device has one value and its neighbour three, the first gets blanks on lines two
        // and three, which keeps the columns to its right in place.
        for (const Cells& cells : columns) text += line < cells.size() ? cells[line] : blankCell;
        text += '\n';
    }
    return text;
}

std::string nameRow(std::span<const DeviceRef> devices, std::string label, Uid (*nameOf)(DeviceRef)) {
    for (const DeviceRef device : devices) {
        const Uid name = nameOf(device);
        label += name ? txt_format(" %9.9s", name) : namelessCell;
    }
    return label + '\n';
}

std::string heading(std::span<const DeviceRef> devices) {
    const DeviceType& type = devices.front().type();
    const std::string models = nameRow(devices, " model    ", [](DeviceRef device) { return device.model->name; });
    // Models return here, as they have no `instance`; the names below read it without a test.
    if (!devices.front().instance) return txt_format(" %s models (%s)\n%s\n", type.name, type.description, models);

    const std::string names = nameRow(devices, " device   ", [](DeviceRef device) { return device.instance->name; });
    return txt_format(" %s: %s\n%s%s", type.name, type.description, names, type.modelParams.empty() ? "" : models);
}

const ParamInfo* findAskable(ParamTable table, std::string_view keyword) {
    for (const ParamInfo& row : table) {
        if (has(row.flags, ParamFlags::Ask) && txt_ciequal(row.keyword, keyword)) return &row;
    }
    return nullptr;
}

}  // namespace

std::string showBlock(const EngineCircuit& engine, std::span<const DeviceRef> devices, Detail detail,
                      const WordChain& keywords) {
    const ParamTable table = devices.front().params();
    std::string text = heading(devices);
    for (const ParamInfo& row : table) {
        // Unlisted parameters need Full. With None no row passes, as both levels lie above it.
        const Detail needed = has(row.flags, ParamFlags::Unlisted) ? Detail::Full : Detail::Ordinary;
        if (detail >= needed && isListable(engine, row)) text += parameterRow(engine, devices, row.keyword, &row);
    }
    // These rows are shown whatever the detail and isListable say, and one already shown above
    // appears again.
    for (const std::string& keyword : keywords) {
        text += parameterRow(engine, devices, keyword, findAskable(table, keyword));
    }
    return text + '\n';
}

}  // namespace zarel
