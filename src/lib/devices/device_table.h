// The table of all device types, which start-up hands to the engine.
#pragma once

#include "engine/device.h"

namespace zarel {

DeviceTable deviceTable();

}  // namespace zarel
