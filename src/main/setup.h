// The state in which the user finds the shell.
#pragma once

namespace zarel {

// Defines the standard variables, aliases, constants and functions.
void ft_shellsetup();

// Runs the first "zrinit" of the scripts directories.
void runSystemScript();

}  // namespace zarel
