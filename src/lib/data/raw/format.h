// Raw data files: what their two writers and the reader share.
//
// A file is a sequence of sections, one for each plot. A section has header lines ("Title:", "Date:", "Plotname:",
// "Flags:", "No. Variables:", "No. Points:" and some optional ones), a line for each variable after "Variables:", and
// the values point by point: as text after "Values:", or as little-endian 64-bit reals after "Binary:".
#pragma once

namespace zarel {

enum class RawFormat { Ascii, Binary };

}  // namespace zarel
