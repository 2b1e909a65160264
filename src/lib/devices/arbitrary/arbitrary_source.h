// The arbitrary source: a voltage or a current that is an expression f(x) of node voltages and branch currents.
//
// Each load replaces it by its tangent at the last iterate x0,
//
//     f(x0) + the sum of d[j] (x[j] - x0[j]),
//
// which is a fixed source and one linear controlled source for each variable.
#pragma once

#include <vector>

#include "devices/common/device_kit.h"
#include "engine/expr_tree.h"

namespace zarel {

struct AsrcInstance : DeviceInstance {
    using Model = DeviceModel;

    // A variable of the expression.
    struct Input {
        Branch control;
        ConductanceElements elements;
    };

    ExprTreeRef expression;
    bool forcesVoltage = false;

    // Of a voltage output.
    int branch = 0;
    IncidenceElements incidence;

    double value = 0;          // at the last load
    bool readsSignal = false;  // such as the time, which no load supplies

    // By variable.
    std::vector<Input> inputs;
    std::vector<double> arguments;
    std::vector<double> derivatives;
    std::vector<double> smallSignalDerivatives;  // at the operating point
};

extern const DeviceType arbitrarySourceType;

}  // namespace zarel
