// Choosing devices and models by pattern.
//
// A pattern is an optional device letter, an optional path that ends in ":" or "#", and a name:
//
//     r1       the resistor r1               q        every bipolar transistor
//     r:amp:1  r1 of the subcircuit xamp     r:amp:   every resistor in it
//     r:       the resistors outside subcircuits; r:: is all of them
//     #fast    what has the model "fast", outside subcircuits
#pragma once

#include <vector>

#include "control/parameters.h"
#include "shell/words.h"

namespace zarel {

enum class ShowKind { Instances, Models };

struct Selection {
    WordChain patterns;
    bool everyType = false;  // without patterns: all device types, not only those that are listed by default
};

// The instances or models of one device type that are selected, newest first. A model is when one of its instances is.
std::vector<DeviceRef> selectDevices(const SimCircuit& ckt, std::size_t type, const Selection& selection,
                                     ShowKind kind);

}  // namespace zarel
