// What a command does in place of complaining that it has too few arguments.
#pragma once

#include "shell/command.h"

namespace zarel {

// These ask for the missing argument and run the command with the reply.
void argprompt_variable(const WordChain& args, const CommandRecord& command);
void argprompt_vector(const WordChain& args, const CommandRecord& command);

// Runs the command as it is, so that `load` reads the default raw file.
void argprompt_load(const WordChain& args, const CommandRecord& command);

// Does nothing.
void argprompt_display(const WordChain& args, const CommandRecord& command);

inline constexpr auto argprompt_print = argprompt_variable;
inline constexpr auto argprompt_plot = argprompt_variable;
inline constexpr auto argprompt_set = argprompt_variable;

}  // namespace zarel
