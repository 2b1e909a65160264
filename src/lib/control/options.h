// Simulator options, as a deck's option lines and `set` give them.
//
// Both go to the current circuit's current task: that of the deck's own analyses after loading and after `run`, that of
// the latest analysis command after one. Every analysis command makes a new task, which starts from the engine's
// defaults, so a deck's options hold for `run` alone, and so does an option given with `set` while the deck's task is
// current; one given after an analysis command holds for that command's task, which `resume` goes on with.
#pragma once

#include <string_view>

#include "netlist/deck.h"
#include "shell/value.h"

namespace zarel {

// Applies one setting to the current circuit's current task. True when the name is that of a simulator option, even
// of one that is only warned about.
bool if_option(std::string_view name, const ShellValue& value);

// Restores the default of an option in the current circuit's current task. False for any other name.
bool if_unsetoption(std::string_view name);

// Applies the settings of a deck's option lines, and keeps them all as option variables. The lines come last first, and
// so do the settings of each, so of two settings of one option the first in the deck wins.
void applyOptionLines(const Deck& lines);

}  // namespace zarel
