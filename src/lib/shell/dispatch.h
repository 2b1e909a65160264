// From the words of a statement to the calls of its commands.
#pragma once

#include "shell/marked.h"

namespace zarel {

// Substitutes the whole statement, cuts it at every ";" and runs each command with its redirections.
void docommand(const MarkedWords& statement);

// Ends a statement: clears the interrupt and run flags and lets the front end free its temporary vectors.
void ft_cmddone();

}  // namespace zarel
