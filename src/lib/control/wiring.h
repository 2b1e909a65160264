// Joins the engine and the data layer to the loaded circuits.
#pragma once

#include "engine/device.h"

namespace zarel {

struct SimulatorInfo;

// Starts the engine with these device types and the front end's callbacks, and fills the data layer's hooks.
const SimulatorInfo& startSimulator(DeviceTable devices);

}  // namespace zarel
