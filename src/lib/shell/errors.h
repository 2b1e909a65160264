// Failures that are not the user's, and the ways out of the program.
#pragma once

#include <string_view>

namespace zarel {

// These two write to the standard error, whatever the redirection.
void ft_internalerr(std::string_view text);
void ft_externalerr(std::string_view text);

// Ends the program at once with status 1.
[[noreturn]] void ft_fatal();

// Thrown by `quit`: unwinds every open file and redirection, and ends the program.
struct Quit {};

}  // namespace zarel
