/*
 * Reads and sets parameters of devices and models by way of the rows of their tables.
 * if_paramquery and if_putparam both find the device with if_locatedev, then choose a row, then
 * pass the row's id to the engine. Answers travel through askValue and parmtovar to become shell
 * variables; values to be set go through convert and if_setvalue. The helpers on the way print
 * their own messages and return nothing, so the callers simply stop. canAsk, isListable and
 * askDevice print nothing.
 */
#include "control/parameters.h"

#include <algorithm>

#include "util/numbers.h"

namespace zarel {
namespace {

using enum ParamFlags;

std::optional<DeviceRef> if_locatedev(const EngineCircuit& engine, std::string_view name) {
    // The name must be known to the circuit's symbol table. An instance is preferred to a model of
    // the same name, and a symbol that names neither ends in the message too.
    if (const Uid uid = nl_symtab_findname(engine.symbols, name)) {
        if (DeviceInstance* instance = simulator().CKTlookupInstance(*engine.ckt, anyType, uid)) {
            return DeviceRef{instance->model, instance};
        }
        if (DeviceModel* model = simulator().CKTlookupModel(*engine.ckt, anyType, uid)) return DeviceRef{model};
    }
    printErr("Error: no such device or model name %s\n", name);
    return std::nullopt;
}

// The row with the keyword that allows this use, by its first name.
const ParamInfo* if_paraminfo(DeviceRef device, std::string_view keyword, ParamFlags use) {
    // An alias stands somewhere behind the row that it renames, with only aliases between them, so
    // stepping back finds the first name. The first row of a table must therefore never be an
    // alias.
    const ParamInfo* row = findParam(device.params(), keyword, use);
    if (!row) printErr("Error: no such parameter %s.\n", keyword);
    while (row && has(row->flags, Alias)) --row;
    return row;
}

const ParamInfo* principalRow(DeviceRef device) {
    for (const ParamInfo& row : device.params()) {
        // A model has no principal parameter, so setting one without a keyword ends in the
        // message.
        if (device.instance && has(row.flags, Principal)) return &row;
    }
    printErr("Error: no default parameter.\n");
    return nullptr;
}

// What the record holds can be asked at any time; what comes from the circuit only once it has a solution.
bool isAnswered(const EngineCircuit& engine, const ParamInfo& row) {
    return has(row.flags, Ask) && (engine.hasSolution() || !has(row.flags, ReadsCircuit));
}

std::optional<ShellVariable> if_getparam(const EngineCircuit& engine, DeviceRef device, const ParamInfo& row) {
    const std::optional<ParamValue> value = isAnswered(engine, row) ? askValue(engine, device, row) : std::nullopt;
    if (value) return parmtovar(*value, row);
    // The second test tells the two failures apart: BadParam when the engine was asked and gave no
    // value, Unsupported when it was not asked.
    ft_engerror(isAnswered(engine, row) ? BadParam : Unsupported, "if_getparam");
    return std::nullopt;
}

// The values as the type, which is a number or a list of numbers; none when one of them does not fit an integer.
std::optional<ParamValue> convert(const Samples& values, ParamFlags type) {
    const bool isList = has(type, List);
    // A single parameter takes the first value and ignores the rest: 5 and 6 set it to 5. There
    // must be at least one, as the element is read without a check of the size.
    std::vector<double> reals(isList ? values.size() : 1);
    for (std::size_t i = 0; i < reals.size(); ++i) reals[i] = values.realAt(i);
    if (has(type, Real)) return isList ? ParamValue(std::move(reals)) : ParamValue(reals.front());

    std::vector<int> integers;
    // Everything that is not real goes this way, flags included. One value outside the range of an
    // int, such as 1e12, rejects the whole list.
    for (const double real : reals) {
        const std::optional<int> integer = truncatedToInt(real);
        if (!integer) return std::nullopt;
        integers.push_back(*integer);
    }
    return isList ? ParamValue(std::move(integers)) : ParamValue(integers.front());
}

// None after a value that the row cannot take, which has been reported; else the engine's answer.
std::optional<ErrorCode> if_setvalue(DeviceRef device, const ParamInfo& row, const Samples& values) {
    // Strings and complex numbers cannot be set from here. Returning none rather than an error
    // code keeps if_putparam from adding a second message.
    if (!has(row.type(), Flag | Integer | Real)) {
        printErr("Can't assign value to \"%s\" (unsupported %stype)\n", row.keyword,
                 has(row.flags, List) ? "vector " : "");
        return std::nullopt;
    }
    const std::optional<ParamValue> value = convert(values, row.type());
    // The engine is not called, but the caller reports this just like a refusal by the engine.
    if (!value) return BadValue;
    return device.instance ? simulator().CKTsetInstParam(*device.instance, row.id, *value)
                           : simulator().CKTsetModelParam(*device.model, row.id, *value);
}

std::optional<ShellValue> shellValueOf(const ParamValue& value, ParamFlags type) {
    // Flags and integers both arrive as int, and only the row's type tells them apart: a 1 becomes
    // true for a flag and stays 1 otherwise.
    if (const auto* integer = std::get_if<int>(&value)) return type == Flag ? ShellValue(*integer != 0) : *integer;
    if (const auto* real = std::get_if<double>(&value)) return *real;
    // Only the real part is passed on.
    if (const auto* complex = std::get_if<Complex>(&value)) return complex->real();
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    // Built from the back, so 1, 2, 3 becomes 3, 2, 1.
    if (const auto* list = std::get_if<std::vector<double>>(&value)) return ShellList(list->rbegin(), list->rend());
    return std::nullopt;
}

}  // namespace

bool canAsk(const EngineCircuit& engine, const ParamInfo& row) {
    // Stricter than isAnswered before there is a solution: a row then needs all the flags of
    // SetAsk, where isAnswered is content with Ask as long as the row does not read the circuit.
    return hasAll(row.flags, engine.hasSolution() ? Ask : SetAsk);
}

bool isListable(const EngineCircuit& engine, const ParamInfo& row) {
    return canAsk(engine, row) && !has(row.flags, Alias);
}

std::optional<ParamValue> askValue(const EngineCircuit& engine, DeviceRef device, const ParamInfo& row) {
    // The row must come from device.params(), because its id is passed to the instance or the
    // model call according to the same test.
    return device.instance ? simulator().CKTgetInstParam(*engine.ckt, *device.instance, row.id)
                           : simulator().CKTgetModelParam(*engine.ckt, *device.model, row.id);
}

std::optional<ParamValue> askDevice(const EngineCircuit& engine, DeviceRef device, const ParamInfo& row) {
    return canAsk(engine, row) ? askValue(engine, device, row) : std::nullopt;
}

std::vector<ShellVariable> if_paramquery(const EngineCircuit& engine, std::string_view name, std::string_view keyword) {
    const std::optional<DeviceRef> device = if_locatedev(engine, name);
    if (!device) return {};

    std::vector<ShellVariable> answers;
    const auto ask = [&](const ParamInfo& row) {
        // A row that fails has been reported and is left out; the remaining rows are still asked.
        if (auto answer = if_getparam(engine, *device, row)) answers.push_back(std::move(*answer));
    };
    if (keyword == "all") {
        for (const ParamInfo& row : device->params()) {
            // Rows that cannot be answered yet are passed over here, since if_getparam would print
            // an error for each.
            if (isAnswered(engine, row) && !has(row.flags, Alias) && !row.description.empty()) ask(row);
        }
        std::ranges::reverse(answers);
    } else if (const ParamInfo* row = if_paraminfo(*device, keyword, Ask)) {
        ask(*row);
    }
    return answers;
}

void if_putparam(EngineCircuit& engine, std::string_view name, std::optional<std::string_view> keyword,
                 const Samples& values) {
    const std::optional<DeviceRef> device = if_locatedev(engine, name);
    if (!device) return;
    // A keyword may be a second name; the row is then the one with the first name, and its id is
    // what gets set.
    const ParamInfo* row = keyword ? if_paraminfo(*device, *keyword, Set) : principalRow(*device);
    if (!row) return;
    const std::optional<ErrorCode> error = if_setvalue(*device, *row, values);
    // None means that the message is already out.
    if (error && *error != Ok) ft_engerror(*error, "if_putparam");
}

std::optional<ShellVariable> parmtovar(const ParamValue& value, const ParamInfo& row) {
    // The row must be the one that the value was asked with, as its type decides how an integer is
    // read.
    if (std::optional<ShellValue> converted = shellValueOf(value, row.type())) {
        return ShellVariable{std::string(row.description.empty() ? row.keyword : row.description),
                             std::move(*converted)};
    }
    printErr("parmtovar: Internal Error: bad PARM type %d.\n", row.flags);
    return std::nullopt;
}

}  // namespace zarel
