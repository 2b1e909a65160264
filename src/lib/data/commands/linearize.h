// The linearize command: resamples a transient plot at the even print step of its analysis.
#pragma once

#include <optional>
#include <vector>

#include "data/hooks.h"
#include "shell/words.h"

namespace zarel {

// The times from the start in even steps up to the one nearest to the stop; none when not even one step fits.
std::optional<std::vector<double>> printTimes(const TransientSpan& span);

void com_linearize(const WordChain& words);

}  // namespace zarel
