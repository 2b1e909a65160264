// Subcircuit expansion: cuts the definitions out of a deck and puts a renamed copy in the place of each invocation.
//
// In the instance "xa" the element "r1" becomes "r:a:1", and an inner node or model "n" becomes "a:n".
#pragma once

#include <optional>
#include <string>

#include "netlist/deck.h"

namespace zarel {

// The shell variables of these names override the defaults.
struct SubcktSettings {
    std::string substart = ".subckt";
    std::string subend = ".ends";
    std::string subinvoke = "X";
    std::string modelline = ".model";  // also set by `modelcard`
    bool nobjthack = false;            // a bipolar transistor in a body always has four nodes
};

// Expands the case-folded lines after the title. None when that fails; the reason has then been printed.
std::optional<Deck> sub_expanddeck(Deck lines, const SubcktSettings& settings = {});

}  // namespace zarel
