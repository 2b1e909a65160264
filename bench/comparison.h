// Speed as a ratio to a yardstick. The two take turns in one run, so the machine and its load cancel out.
#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

namespace zarel::bench {

// The processor time that an action takes, in seconds.
double secondsFor(const auto& action) {
    const std::clock_t start = std::clock();
    action();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// `ours` and `yardstick` each do their work once and answer its seconds. `target` is the ratio to stay within. The
// benchmark must be registered with UseManualTime; the time shown is ours.
void compare(benchmark::State& state, double target, const auto& ours, const auto& yardstick) {
    double ourSeconds = 0;
    double yardstickSeconds = 0;
    for (auto _ : state) {
        const double seconds = ours();
        state.SetIterationTime(seconds);
        ourSeconds += seconds;
        yardstickSeconds += yardstick();
    }
    state.counters["ratio"] = ourSeconds / yardstickSeconds;
    state.counters["target"] = target;
}

}  // namespace zarel::bench
