// The value of a shell variable.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace zarel {

// A boolean, an integer, a real, a string or a list of such values.
struct ShellValue : std::variant<bool, int, double, std::string, std::vector<ShellValue>> {
    using variant::variant;
};

using ShellList = std::vector<ShellValue>;

struct ShellVariable {
    std::string name;
    ShellValue value;
};

}  // namespace zarel
