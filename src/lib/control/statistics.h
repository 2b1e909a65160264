// What the simulator can tell about the runs of the current circuit.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "data/hooks.h"
#include "shell/value.h"

namespace zarel {

bool isStatistic(std::string_view keyword);

// The statistic with this keyword, and all of them, each named by its description. None without a parsed circuit.
std::optional<ShellVariable> if_getstat(std::string_view keyword);
std::vector<ShellVariable> if_getstat();

// The times of the transient analysis in the current task.
std::optional<TransientSpan> if_transpan();

}  // namespace zarel
