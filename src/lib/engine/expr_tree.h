// The expression of an arbitrary source, as the netlist reader hands it to the device.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "engine/uid.h"
#include "util/error_code.h"

namespace zarel {

struct CircuitNode;

enum class ExprVariableKind { NodeVoltage = 16, SpecialSignal = 32, BranchCurrent = 64 };

struct ExprVariable {
    ExprVariableKind kind;
    const CircuitNode* node = nullptr;  // of a node voltage
    Uid name;                           // of the source whose current it is, or of the signal
};

struct ExprTree {
    std::vector<ExprVariable> variables;  // each only once

    // The value and its derivative by each variable. The guard stands in for a divisor of 0.
    std::function<ErrorCode(double guard, std::span<const double> arguments, double& value,
                            std::span<double> derivatives)>
        evaluate;
};

}  // namespace zarel
