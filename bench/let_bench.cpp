// Vector arithmetic in the shell against a plain loop that fills a new vector.
#include <cstddef>
#include <string>
#include <vector>

#include "comparison.h"
#include "data/commands/let.h"
#include "data/commands/plots.h"
#include "data/plot.h"
#include "data/vector.h"
#include "shell/line.h"

namespace zarel::bench {
namespace {

constexpr std::size_t points = 1'000'000;

std::vector<double> ramp(double first) {
    std::vector<double> values(points);
    // The cast makes this a floating-point division; between integers every quotient would be 0.
    // With first = 2, element 500,000 is 2.5 and the last stays just below 3.
    for (std::size_t i = 0; i < points; ++i) values[i] = first + static_cast<double>(i) / points;
    return values;
}

void letMultiplyAdd(benchmark::State& state) {
    plot_select("new");
    const std::vector<double> a = ramp(1);
    const std::vector<double> b = ramp(2);
    const std::vector<double> c = ramp(3);
    replaceVector({.name = "a", .data = a});
    replaceVector({.name = "b", .data = b});
    replaceVector({.name = "c", .data = c});
    // Split into words once, ahead of the rounds, so that this stays out of the measured time.
    const WordChain command = cp_readwords("y = a*b + c");

    const auto ours = [&] {
        return secondsFor([&] {
            com_let(command);
            vec_gc();
        });
    };
    compare(state, 4, ours, [&] {
        return secondsFor([&] {
            // Allocating, zeroing and freeing y all fall inside the measured time.
            std::vector<double> y(points);
            for (std::size_t i = 0; i < points; ++i) y[i] = a[i] * b[i] + c[i];
            // Nothing reads y, so without this the compiler could drop the loop and leave the
            // ratio meaningless.
            benchmark::DoNotOptimize(y.data());
        });
    });
    com_destroy({"all"});
    vec_gc();
}

BENCHMARK(letMultiplyAdd)->UseManualTime()->Iterations(20);

}  // namespace
}  // namespace zarel::bench
