// The output lines of a deck in batch mode: before the run they say what to keep, and after it what to print.
#pragma once

namespace zarel {

// Makes save requests of the ".save" lines.
void ft_savecards();

// Makes save requests for all that the report will print. False when the circuit has no line that prints.
bool ft_dotoutputs();

// Prints the report. False when there is no circuit or an output line has failed.
bool ft_cktcoms(bool wroteRawFile);

}  // namespace zarel
