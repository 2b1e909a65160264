// Patterns with "*", "?" and "[...]".
#pragma once

#include <string_view>

namespace zarel {

// The pattern must fit the whole text; a leading "*" or "?" refuses a leading dot.
bool cp_patmatch(std::string_view pattern, std::string_view text);

inline bool cp_hasnowild(std::string_view word) {
    return word.find_first_of("*?[") == word.npos;
}

}  // namespace zarel
