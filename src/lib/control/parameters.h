// Reading and writing the parameters of the current circuit's devices and models by name.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "control/engine_link.h"
#include "data/vector.h"

namespace zarel {

// What has parameters: an instance, or without one a model.
struct DeviceRef {
    DeviceModel* model;
    DeviceInstance* instance = nullptr;

    const DeviceType& type() const { return *simulator().devices[model->type]; }
    ParamTable params() const { return instance ? type().instanceParams : type().modelParams; }
};

// Whether the row has a meaningful answer now. What only a run computes has none until the circuit has a solution.
bool canAsk(const EngineCircuit& engine, const ParamInfo& row);

// Whether the row belongs in a listing of all parameters: it can be asked, and is no second name of another.
bool isListable(const EngineCircuit& engine, const ParamInfo& row);

// The value of a row of the device's table, as the engine answers it.
std::optional<ParamValue> askValue(const EngineCircuit& engine, DeviceRef device, const ParamInfo& row);

// The same, but none when canAsk says no.
std::optional<ParamValue> askDevice(const EngineCircuit& engine, DeviceRef device, const ParamInfo& row);

// One parameter of the instance, or else the model, of that name; with "all" every parameter that has a description
// and is no second name, the last row first, each named by its description. Before the circuit has a solution, what
// comes from the solution cannot be asked. A list comes last element first. Nothing after an error message.
std::vector<ShellVariable> if_paramquery(const EngineCircuit& engine, std::string_view name, std::string_view keyword);

// Sets a parameter from values, of which there is at least one. Without a keyword it is the principal parameter.
void if_putparam(EngineCircuit& engine, std::string_view name, std::optional<std::string_view> keyword,
                 const Samples& values);

// The value as a variable that is named by the row's description, or else its keyword.
std::optional<ShellVariable> parmtovar(const ParamValue& value, const ParamInfo& row);

}  // namespace zarel
