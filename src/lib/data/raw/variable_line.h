// The lines of a raw data file that describe its variables: "index name type [parameter=value ...]".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/vector.h"

namespace zarel {

struct RawVariable {
    Vector vector;  // still without values
    Dimensions sizes;
    std::size_t length = 0;  // the number of values that it is to get
    std::string scaleName;   // empty: no scale of its own
};

// The variable of a section with these sizes and this number of points; none when its name or type is missing.
std::optional<RawVariable> parseVariableLine(std::string_view line, const Dimensions& sizes, std::size_t points);

// The sizes in a "Dimensions:" line or a "dims=" parameter; none, after a warning, when they cannot be read.
std::optional<Dimensions> parseRawDimensions(std::string_view text);

// Takes the first word, with the white space around it, off the text. Only white space ends a word.
std::string_view takeWord(std::string_view& text);

}  // namespace zarel
