// The whole program, run as a user runs it: its time against a yardstick, and its peak memory.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "comparison.h"
#include "util/format.h"

namespace zarel::bench {
namespace {

namespace fs = std::filesystem;

struct Usage {
    double wallSeconds;
    double processorSeconds;  // user and system
    double peakBytes;         // of the resident set
};

// Runs a program with its output thrown away and the file, if any, as its input.
Usage runProgram(const char* program, std::vector<std::string> args, const fs::path& input = "/dev/null") {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(open(input.c_str(), O_RDONLY), 0);
        dup2(open("/dev/null", O_WRONLY), 1);
        dup2(1, 2);
        unsetenv("DISPLAY");
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& word : args) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const auto seconds = [](timeval time) { return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6; };
    return {.wallSeconds = wall.count(),
            .processorSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime),
            .peakBytes = static_cast<double>(usage.ru_maxrss) * 1024};
}

Usage runZarel(std::vector<std::string> args, const fs::path& input = "/dev/null") {
    return runProgram(ZAREL_PROGRAM, std::move(args), input);
}

// A folder of its own for the decks and results of one benchmark, removed at its end.
class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "zarel-bench-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() { fs::remove_all(folder_); }

    fs::path write(const std::string& name, const std::string& text) const {
        fs::path path = folder_ / name;
        std::ofstream(path) << text;
        return path;
    }
    fs::path path(const std::string& name) const { return folder_ / name; }

private:
    fs::path folder_;
};

void batchRun(benchmark::State& state) {
    const Scratch scratch;
    const fs::path deck = scratch.write("divider.cir", "divider\nv1 1 0 1\nr1 1 2 1k\nr2 2 0 1k\n.op\n.end\n");
    const fs::path raw = scratch.path("divider.raw");
    compare(
        state, 20,
        [&] {
            return runZarel({"-b", "-r", raw, deck}).wallSeconds;
        },
        [] { return runProgram("/bin/true", {}).wallSeconds; });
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
    const Scratch scratch;
    const auto seconds = [&](int points) {
        const std::string name = std::to_string(points);
        const fs::path deck = scratch.write(name + ".cir", chargingDeck(points));
        const fs::path raw = scratch.path(name + ".raw");
        switch (way) {
            case PointsWay::InMemory:
                return runZarel({}, scratch.write(name + ".in", "source " + deck.string() + "\nrun\nquit\n"))
                    .processorSeconds;
            case PointsWay::ToFile: return runZarel({"-b", "-r", raw, deck}).processorSeconds;
            case PointsWay::Loaded:
                if (!fs::exists(raw)) runZarel({"-b", "-r", raw, deck});
                return runZarel({}, scratch.write(name + ".in", "load " + raw.string() + "\nquit\n")).processorSeconds;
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
    const Scratch scratch;
    const fs::path file = scratch.write("deck.cir", deck());
    double peak = 0;
    for (auto _ : state) peak = runZarel({"-b", file}).peakBytes;
    state.counters["bytes_per_element"] = peak / elements;
    state.counters["target"] = target;
}

BENCHMARK_CAPTURE(peakMemory, resistors, resistorDeck, 1024)->Iterations(1);
BENCHMARK_CAPTURE(peakMemory, resistors_and_capacitors, capacitorDeck, 1024)->Iterations(1);
BENCHMARK_CAPTURE(peakMemory, mosfets, mosfetDeck, 3 * 1024)->Iterations(1);

// A run into a file keeps no points in memory: ten times the points take the same peak.
void peakMemoryOfPointsToFile(benchmark::State& state) {
    const Scratch scratch;
    const auto peak = [&](int points) {
        const std::string name = std::to_string(points);
        return runZarel({"-b", "-r", scratch.path(name + ".raw"), scratch.write(name + ".cir", chargingDeck(points))})
            .peakBytes;
    };
    double ratio = 0;
    for (auto _ : state) ratio = peak(morePoints) / peak(fewerPoints);
    state.counters["ratio"] = ratio;
    state.counters["target"] = 1;
}

BENCHMARK(peakMemoryOfPointsToFile)->Iterations(1);

}  // namespace
}  // namespace zarel::bench
