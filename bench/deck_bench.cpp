// Decks of ten times the elements against decks of 10,000, from the text to the operating point.
#include <string>

#include "comparison.h"
#include "support/deck_runner.h"
#include "util/text.h"

namespace zarel::bench {
namespace {

constexpr int smaller = 10'000;
constexpr double target = 15;

// A ladder of equal resistors.
std::string flatDeck(int resistors) {
    std::string deck = txt_format("v1 %d 0 1\n.op\n", resistors);
    for (int i = 0; i < resistors; ++i) deck += txt_format("r%d %d %d 1\n", i, i, i + 1);
    return deck;
}

// The same ladder as copies of a subcircuit, each with a model card of its own.
std::string subcircuitDeck(int resistors) {
    std::string deck =
        txt_format("v1 %d 0 1\n.op\n.subckt cell a b\n.model m r rsh=1\nr1 a b m l=1 w=1\n.ends\n", resistors);
    for (int i = 0; i < resistors; ++i) deck += txt_format("x%d %d %d cell\n", i, i, i + 1);
    return deck;
}

void loadAndSolve(benchmark::State& state, std::string (*deck)(int resistors)) {
    const std::string small = deck(smaller);
    const std::string large = deck(10 * smaller);
    const auto seconds = [](const std::string& text) { return secondsFor([&] { test::TestCircuit(text).run(); }); };
    // One unmeasured run first: the process grows to what the larger deck needs once, and the first measured run of
    // it would otherwise be the only one to wait for the system to hand over fresh pages.
    seconds(large);
    compare(
        state, target, [&] { return seconds(large); }, [&] { return seconds(small); });
}

BENCHMARK_CAPTURE(loadAndSolve, flat, flatDeck)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(loadAndSolve, subcircuits, subcircuitDeck)->UseManualTime()->Iterations(3);

}  // namespace
}  // namespace zarel::bench
