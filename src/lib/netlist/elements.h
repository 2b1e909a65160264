// Element lines: a name whose first letter gives the kind of device, its nodes, perhaps the names of other devices and
// a model, then a value without a keyword, and parameters with theirs.
#pragma once

#include "netlist/model_cards.h"
#include "netlist/values.h"

namespace zarel {

// Adds the line's instance to the circuit.
void nl_parse_element(const Card& card, ModelCards& models);

}  // namespace zarel
