// Numbers as commands and expressions write them: "2.5meg", "1e-3", "10kohm".
#pragma once

#include <optional>
#include <string_view>

namespace zarel {

// Reads a sign, digits with a fraction, an exponent or else a scale suffix, and unit letters, and moves the cursor
// past them. With `wholeWord` nothing may follow the exponent or suffix, not even unit letters. When there is no
// number, the cursor stays.
std::optional<double> numparse(std::string_view& cursor, bool wholeWord = false);

// The number with which the word begins, whatever follows it.
inline std::optional<double> leadingNumber(std::string_view word) {
    return numparse(word);
}

}  // namespace zarel
