// What nearly every device type needs: the engine's services, and the slots and table rows that are alike for all.
#pragma once

#include "engine/circuit.h"
#include "engine/database.h"
#include "engine/device_records.h"
#include "engine/front_end.h"
#include "engine/integration.h"
#include "engine/stamps.h"

namespace zarel {

// The branch between an instance's first two terminals, and the one between its third and fourth.
inline Branch portOf(const DeviceInstance& instance) {
    return {instance.terminals[0], instance.terminals[1]};
}
inline Branch secondPortOf(const DeviceInstance& instance) {
    return {instance.terminals[2], instance.terminals[3]};
}

// 1 / value, where a value of 0 stands for an effect that the model does not have.
inline double inverseOrZero(double value) {
    return value != 0 ? 1 / value : 0;
}

// The loadPz slot of a type whose stamps are the same at every frequency.
template <auto LoadAc>
ErrorCode loadPzFromAc(ModelList& models, SimCircuit& ckt, Complex) {
    return LoadAc(models, ckt);
}

// The loadAc slot of a type whose AC load is its pole-zero load at s = j omega.
template <auto LoadPz>
ErrorCode loadAcFromPz(ModelList& models, SimCircuit& ckt) {
    return LoadPz(models, ckt, Complex(0, ckt.omega));
}

// The truncError slot of a type that keeps its charges in these state slots.
template <int... ChargeSlots>
void truncErrorOfCharges(ModelList& models, SimCircuit& ckt, double& step) {
    for (const DeviceModel& model : modelsOf<DeviceModel>(models)) {
        for (const DeviceInstance& instance : instancesOf<DeviceInstance>(model)) {
            (DEVtruncStep(instance.stateBase + ChargeSlots, ckt, step), ...);
        }
    }
}

// The companion of a charge or flux that is proportional to what controls it. Its fixed part is the past's alone, so it
// holds whatever value the slot has been given for the present point.
inline Companion integrateLinear(SimCircuit& ckt, const DeviceInstance& instance, int slot, double capacitance) {
    const Linearised present = integrate(ckt, instance, slot, capacitance);
    return {present.conductance, present.current - ckt.integCoef[0] * ckt.state0(instance)[slot]};
}

// The node between a terminal's series resistance and the device proper. Without resistance it is the terminal
// itself. The internal node is made only once, however often the resistance is altered to 0 and back.
struct InnerNode {
    int number = 0;
    int internal = 0;  // the internal node, when one has been made

    ErrorCode prepare(SimCircuit& ckt, const DeviceInstance& instance, int terminal, bool resistive,
                      std::string_view suffix) {
        const ErrorCode error = resistive ? CKTaddInternalNode(ckt, internal, instance.name, suffix) : Ok;
        number = resistive ? internal : terminal;
        return error;
    }

    operator int() const { return number; }
};

}  // namespace zarel
