// Simulator options, as a deck's option lines and `set` give them.
//
// A deck's options hold for `run` alone. An option given with `set` holds for every analysis of the current circuit.
#pragma once

#include <string_view>

#include "shell/value.h"

namespace zarel {

enum class OptionSource { DeckLine, SetCommand };

// Applies one setting to the current circuit. True when the name is that of a simulator option, even of one that is
// only warned about: the setting is then among the circuit's option variables, or dropped when there is no circuit.
bool if_option(std::string_view name, const ShellValue& value, OptionSource source = OptionSource::SetCommand);

// Takes the option out of the circuit's option variables and restores its default. False for any other name.
bool if_unsetoption(std::string_view name);

}  // namespace zarel
