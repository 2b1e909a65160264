// The whole program, run as a user runs it: its time against a yardstick, and its peak memory.
#include <filesystem>
#include <string>
#include <vector>

#include "comparison.h"
#include "program.h"
#include "util/format.h"

namespace zarel::bench {
namespace {

namespace fs = std::filesystem;

RunCost runZarel(std::vector<std::string> arguments, const std::string& input = "") {
    arguments.insert(arguments.begin(), ZAREL_PROGRAM);
    return runProgram(arguments, input);
}

void batchRun(benchmark::State& state) {
    const fs::path deck = writeFile("divider.cir", "divider\nv1 1 0 1\nr1 1 2 1k\nr2 2 0 1k\n.op\n.end\n");
    compare(
        state, 20,
        [&] {
            return runZarel({"-b", "-r", "divider.raw", deck}).wallSeconds;
        },
        [] { return runProgram({"/bin/true"}).wallSeconds; });
}

BENCHMARK(batchRun)->UseManualTime()->Iterations(50);

// An RC charging through a step, with one point for each microsecond.
std::string chargingDeck(int points) {
    return txt_format("charging\nv1 1 0 pulse(0 1 0 1u 1u 1 2)\nr1 1 2 1k\nc1 2 0 1u\n.tran 1u %du 0 1u\n.end\n",
                      points);
}

constexpr int fewerPoints = 100'000;
constexpr int morePoints = 10 * fewerPoints;

// Ten times the points: kept in memory, written to a raw file, or loaded from one.
enum class PointsWay { InMemory, ToFile, Loaded };

void tenTimesThePoints(benchmark::State& state, PointsWay way) {
    const auto seconds = [&](int points) {
        const std::string name = std::to_string(points);
        const std::string deck = writeFile(name + ".cir", chargingDeck(points)).string();
        const std::string raw = (scratch() / (name + ".raw")).string();
        switch (way) {
            case PointsWay::InMemory: return runZarel({}, "source " + deck + "\nrun\nquit\n").cpuSeconds;
            case PointsWay::ToFile: return runZarel({"-b", "-r", raw, deck}).cpuSeconds;
            case PointsWay::Loaded:
                if (!fs::exists(raw)) runZarel({"-b", "-r", raw, deck});
                return runZarel({}, "load " + raw + "\nquit\n").cpuSeconds;
        }
        return 0.0;
    };
    compare(
        state, 15, [&] { return seconds(morePoints); }, [&] { return seconds(fewerPoints); });
}

BENCHMARK_CAPTURE(tenTimesThePoints, in_memory, PointsWay::InMemory)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(tenTimesThePoints, to_file, PointsWay::ToFile)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(tenTimesThePoints, loaded, PointsWay::Loaded)->UseManualTime()->Iterations(3);

constexpr int elements = 100'000;

// A ladder of resistors.
std::string resistorDeck() {
    std::string deck = txt_format("resistors\nv1 %d 0 1\n.op\n", elements);
    for (int i = 0; i < elements; ++i) deck += txt_format("r%d %d %d 1\n", i, i, i + 1);
    return deck + ".end\n";
}

// Capacitors from every node of a ladder to ground: the ladder adds a resistor for every capacitor.
std::string capacitorDeck() {
    std::string deck = txt_format("capacitors\nv1 %d 0 1\n.op\n", elements / 2);
    for (int i = 0; i < elements / 2; ++i) deck += txt_format("r%d %d %d 1\nc%d %d 0 1p\n", i, i, i + 1, i, i);
    return deck + ".end\n";
}

// A stack of pass transistors from the supply to ground, all of them on.
std::string mosfetDeck() {
    std::string deck = "pass transistors\nvdd n0 0 5\nvg g 0 10\n.model nm nmos level=1 vto=1 kp=50u\n.op\n";
    for (int i = 0; i < elements; ++i) {
        const std::string source = i + 1 < elements ? txt_format("n%d", i + 1) : "0";
        deck += txt_format("m%d n%d g %s 0 nm w=2u l=1u\n", i, i, source);
    }
    return deck + ".end\n";
}

// The peak resident bytes of an operating point of 100,000 elements, for each element.
void peakMemory(benchmark::State& state, std::string (*deck)(), double target) {
    const fs::path file = writeFile("deck.cir", deck());
    double peak = 0;
    for (auto _ : state) peak = static_cast<double>(runZarel({"-b", file}).peakKib) * 1024;
    state.counters["bytes_per_element"] = peak / elements;
    state.counters["target"] = target;
}

BENCHMARK_CAPTURE(peakMemory, resistors, resistorDeck, 1024)->Iterations(1);
BENCHMARK_CAPTURE(peakMemory, resistors_and_capacitors, capacitorDeck, 1024)->Iterations(1);
BENCHMARK_CAPTURE(peakMemory, mosfets, mosfetDeck, 3 * 1024)->Iterations(1);

// A run into a file keeps no points in memory: ten times the points take the same peak.
void peakMemoryOfPointsToFile(benchmark::State& state) {
    const auto peak = [&](int points) {
        const std::string name = std::to_string(points);
        return static_cast<double>(
            runZarel({"-b", "-r", name + ".raw", writeFile(name + ".cir", chargingDeck(points))}).peakKib);
    };
    double ratio = 0;
    for (auto _ : state) ratio = peak(morePoints) / peak(fewerPoints);
    state.counters["ratio"] = ratio;
    state.counters["target"] = 1;
}

BENCHMARK(peakMemoryOfPointsToFile)->Iterations(1);

}  // namespace
}  // namespace zarel::bench
