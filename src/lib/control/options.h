// Simulator options, as a deck's option lines and `set` give them.
//
// A deck's options hold for `run` alone. An option given with `set` holds for every analysis of the current circuit.
#pragma once

#include <string_view>

#include "netlist/deck.h"
#include "shell/value.h"

namespace zarel {

enum class OptionSource { DeckLine, SetCommand };

// Applies one setting to the current circuit. True when the name is that of a simulator option, even of one that is
// only warned about.
bool if_option(std::string_view name, const ShellValue& value, OptionSource source = OptionSource::SetCommand);

// Restores the default of an option in the current circuit. False for any other name.
bool if_unsetoption(std::string_view name);

// Applies the settings of a deck's option lines, and keeps them all as option variables. The lines come last first, and
// so do the settings of each, so of two settings of one option the first in the deck wins.
void applyOptionLines(const Deck& lines);

}  // namespace zarel
