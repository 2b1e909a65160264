// The time since start-up, and the date.
#pragma once

#include <string>

namespace zarel {

// Takes the start time.
void ft_starttime();

// Seconds since the start time, in whole milliseconds.
double OUTelapsed();

// The local date and time, as in "Sat Dec 26 17:22:06  2026".
std::string ft_datetext();

}  // namespace zarel
