// Other programs and the file system.
#pragma once

#include <string>
#include <string_view>

namespace zarel {

// Runs a command line with /bin/sh on the current streams. True when its status is 0.
bool cp_runsystem(const std::string& command);

// Whether the path names an existing regular file.
bool cp_filepresent(const std::string& path);

// The default name of an output file, such as "hc0.tmp".
std::string tmpfile_name(std::string_view prefix);

}  // namespace zarel
