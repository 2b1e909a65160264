// The four linear controlled sources: a voltage or a current that is `gain` times a voltage or a current.
//
// Their stamps are constants, the same in every analysis. A current flows from the positive terminal through the
// source, and a controlling current is that of another device with a branch equation.
#pragma once

#include "devices/common/device_kit.h"

namespace zarel {

struct ControlledSource : DeviceInstance {
    using Model = DeviceModel;

    double gain = 0;
    Uid controlName;  // the device whose current is the control

    Branch control;
    ConductanceElements gainElements;

    // Of a voltage output.
    int branch = 0;
    IncidenceElements incidence;
};

extern const DeviceType vcvsType;
extern const DeviceType vccsType;
extern const DeviceType ccvsType;
extern const DeviceType cccsType;

}  // namespace zarel
