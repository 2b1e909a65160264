// Parameter-table rows that many device types have.
#pragma once

#include "engine/circuit.h"
#include "engine/param_rows.h"

namespace zarel {

namespace rows {

template <int Slot>
double stateValue(const DeviceInstance& instance, const SimCircuit& ckt) {
    return ckt.askState(instance, Slot);
}

template <int Index>
int terminalNumber(const DeviceInstance& instance) {
    return instance.terminals[Index];
}

}  // namespace rows

// One of the instance's state slots at the present point.
template <int Slot>
constexpr ParamInfo stateSlot(std::string_view keyword, int id, ParamFlags use, std::string_view description = {}) {
    return computed<rows::stateValue<Slot>>(keyword, id, use, description);
}

// The equation number of a terminal, counted from 0.
template <int Index>
constexpr ParamInfo terminalNode(std::string_view keyword, int id, ParamFlags use, std::string_view description = {}) {
    return computed<rows::terminalNumber<Index>>(keyword, id, use, description);
}

}  // namespace zarel
