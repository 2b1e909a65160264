// Raw data files: what their two writers and the reader share.
//
// A file is a sequence of sections, one for each plot. A section has header lines ("Title:", "Date:", "Plotname:",
// "Flags:", "No. Variables:", "No. Points:" and some optional ones), a line for each variable after "Variables:", and
// the values point by point: as text after "Values:", or as little-endian 64-bit reals after "Binary:".
#pragma once

#include <string>

namespace zarel {

enum class RawFormat { Ascii, Binary };

// The shell variables of these names set them.
inline std::string rawfile = "rawzarel.raw";  // the file of a command that names none
inline int rawfileprec = -1;                  // the digits after the point that `write` gives; negative: 15

}  // namespace zarel
