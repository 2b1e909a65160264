// The value of a shell variable.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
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

// The variable of that name in a list of them, or null.
inline const ShellVariable* variableNamed(const std::vector<ShellVariable>& variables, std::string_view name) {
    const auto found = std::ranges::find(variables, name, &ShellVariable::name);
    return found == variables.end() ? nullptr : &*found;
}

}  // namespace zarel
