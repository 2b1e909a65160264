// Raw data files: what their two writers and the reader share.
//
// A file is a sequence of sections, one for each plot. A section has header lines ("Title:", "Date:", "Plotname:",
// "Flags:", "No. Variables:", "No. Points:" and some optional ones), a line for each variable after "Variables:", and
// the values point by point: as text after "Values:", or as little-endian 64-bit reals after "Binary:". In a complex
// section every value is a pair. A variable that is shorter than its section is filled up with zeros, unless the
// section is "unpadded".
#pragma once

#include <bit>
#include <limits>
#include <optional>
#include <string_view>

namespace zarel {

static_assert(std::endian::native == std::endian::little && std::numeric_limits<double>::is_iec559,
              "binary values are copied between files and memory as they are");

enum class RawFormat { Ascii, Binary };

// The format that a value of the shell variable `filetype` names.
inline std::optional<RawFormat> rawFormatNamed(std::string_view name) {
    if (name == "ascii") return RawFormat::Ascii;
    if (name == "binary") return RawFormat::Binary;
    return std::nullopt;
}

}  // namespace zarel
