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

// A field that takes its value but answers no ask, though its row is marked askable.
template <auto... Path>
constexpr ParamInfo unansweredField(std::string_view keyword, int id, ParamFlags use,
                                    std::string_view description = {}) {
    return ruled<rows::FieldAccess<Path...>::set>(keyword, id, use, description);
}

// The six sensitivity outputs, whose ids run up from that of "sens_real". No analysis computes them: they answer 0.
constexpr std::array<ParamInfo, 6> sensitivityOutputs(int firstId) {
    constexpr ParamFlags use = ParamFlags::Ask | ParamFlags::Unlisted;
    return {
        inert<double>("sens_dc", firstId + 5, use),   inert<double>("sens_real", firstId, use),
        inert<double>("sens_imag", firstId + 1, use), inert<double>("sens_mag", firstId + 2, use),
        inert<double>("sens_ph", firstId + 3, use),   inert<Complex>("sens_cplx", firstId + 4, use),
    };
}

// The voltage from the first terminal to the second, as a user may ask for it.
inline double portVoltage(const DeviceInstance& instance, const SimCircuit& ckt) {
    return ckt.askSolution(instance.terminals[0]) - ckt.askSolution(instance.terminals[1]);
}

}  // namespace zarel
