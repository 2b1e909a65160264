/*
 * Reads initial voltages and sums power across the outer terminals, not the core's inner nodes.
 */
#include "devices/common/junction_transistor/transistor.h"

namespace zarel {

using enum Transistor::Terminal;

void takeTransistorIc(ModelList& models, SimCircuit& ckt) {
    for (auto [model, transistor] : instancesOf<Transistor>(models)) {
        const double common = ckt.rhs[transistor.terminals[Common]];
        // Stored with the circuit's sign; presetVoltages applies the polarity later.
        transistor.icInput.defaultTo(ckt.rhs[transistor.terminals[Control]] - common);
        transistor.icOutput.defaultTo(ckt.rhs[transistor.terminals[Output]] - common);
    }
}

double terminalPower(const Transistor& transistor, TerminalCurrents currents, const SimCircuit& ckt) {
    const auto aboveCommon = [&](Transistor::Terminal terminal) {
        return ckt.askSolution(transistor.terminals[terminal]) - ckt.askSolution(transistor.terminals[Common]);
    };
    // The common terminal's current is minus the sum of these two, so its term vanishes: 1 mA at 5
    // V and 10 uA at 0.7 V give 5.007 mW.
    return modelOf(transistor).polarity *
           (currents.output * aboveCommon(Output) + currents.control * aboveCommon(Control));
}

}  // namespace zarel
