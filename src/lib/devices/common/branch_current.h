// Branch currents as unknowns: a device's own, and that of another device which controls it.
#pragma once

#include "devices/common/device_kit.h"

namespace zarel {

// With these two the stamps of a controlled current serve for every controlled source. The first is a branch whose
// "voltage" is the given unknown. The second is one whose "current" lands on the right side of the given equation,
// which for a branch equation is the voltage that it forces.
inline Branch unknownAt(int equation) {
    return {equation, 0};
}
inline Branch rightSideOf(int equation) {
    return {0, equation};
}

// Gives an instance with a `branch` field the equation of its current, unless it has one.
template <class Instance>
ErrorCode prepareBranch(Instance& instance, SimCircuit& ckt) {
    return CKTaddBranchEqn(ckt, instance.branch, instance.name, "branch");
}

// The branchOf slot of such a type.
template <class Instance>
int ownBranch(DeviceInstance& head, SimCircuit& ckt) {
    auto& instance = recordOf<Instance>(head);
    return prepareBranch(instance, ckt) == Ok ? instance.branch : 0;
}

// Finds the current of the source that controls an instance.
inline ErrorCode findControl(SimCircuit& ckt, const DeviceInstance& instance, Uid source, Branch& control) {
    const int equation = CKTbranchOf(ckt, source);
    if (equation == 0) {
        report(Severity::Fatal, "%s: unknown controlling source %s", instance.name, source);
        return BadParam;
    }
    control = unknownAt(equation);
    return Ok;
}

}  // namespace zarel
