// Reading raw data files.
//
// A file is outside input. Its counts are not trusted: storage grows only as variable lines and values arrive. Its
// "Command:" lines are kept and never run.
#pragma once

#include <string>
#include <vector>

#include "data/plot.h"

namespace zarel {

// The plots of the file in file order, not linked yet. A damaged file gives the sections and whole points that
// precede the damage; one that is no raw data file gives nothing. While the file is read, the shell's streams are the
// standard ones.
std::vector<PlotRef> rawfile_read(const std::string& file);

// Prints a note when the words, of which there is at least one, name another version than the simulator's.
void checkVersion(const WordChain& words);

// Reads the file and installs its plots.
void ft_rawload(const std::string& file);

}  // namespace zarel
