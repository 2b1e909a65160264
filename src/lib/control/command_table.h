// The table of all commands, which start-up hands to the shell.
#pragma once

#include <span>

#include "shell/command.h"

namespace zarel {

std::span<const CommandRecord> commandTable();

}  // namespace zarel
