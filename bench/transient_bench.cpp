// Transients of whole runs of the program against KLU, and the device load of MOSFETs against std::exp, on circuits
// that are written here.
#include <klu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "comparison.h"
#include "data/raw/reader.h"
#include "engine/simulator.h"
#include "klu_matrix.h"
#include "program.h"
#include "shell/host.h"
#include "sparse/systems.h"
#include "support/logic_decks.h"

namespace zarel::bench {
namespace {

const std::string program = ZAREL_PROGRAM;

// A square grid of 1 ohm resistors with 1 nF from each node to ground, driven at one corner.
std::string rcMeshDeck(int side) {
    std::string deck = "rc mesh\nvin n0_0 0 pulse(0 1 0 1n 1n 1 2)\n";
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const std::string node = fill("n{}_{}", row, column);
            if (column + 1 < side) deck += fill("rh{}_{} {} n{}_{} 1\n", row, column, node, row, column + 1);
            if (row + 1 < side) deck += fill("rv{}_{} {} n{}_{} 1\n", row, column, node, row + 1, column);
            deck += fill("c{}_{} {} 0 1n\n", row, column, node);
        }
    }
    return deck + ".tran 2u 100u\n.options acct\n.end\n";
}

// A chain of 1 ohm resistors with 1 nF from each node to ground.
std::string rcLadderDeck(int nodes) {
    std::string deck = "rc ladder\nvin n0 0 pulse(0 1 0 1n 1n 1 2)\n";
    for (int node = 1; node <= nodes; ++node) deck += fill("r{0} n{1} n{0} 1\nc{0} n{0} 0 1n\n", node, node - 1);
    return deck + ".tran 2u 100u\n.options acct\n.end\n";
}

void transient(benchmark::State& state, const std::string& deck, const test::System& matrix, double target) {
    const std::string path = writeFile("transient.cir", deck).string();
    compare(
        state, target,
        [&] {
            const RunCost run = runProgram({program, "-b", "-r", "transient.raw", path});
            state.counters["iterations"] = statistic(run.output, "Total iterations");
            return run.cpuSeconds;
        },
        [&] { return kluRunSeconds(matrix, static_cast<int>(state.counters["iterations"])); });
}

// CMOS inverters of `transistors` MOSFETs of one level, side by side, each with its own load, driven by one pulse.
std::string invertersDeck(int transistors, int level, const std::string& analysis) {
    std::string deck = "inverters\nvdd vdd 0 3\nvin in 0 pulse(0 3 0 1n 1n 4n 10n)\n";
    for (int stage = 1; stage <= transistors / 2; ++stage) {
        deck += fill("mn{0} o{0} in 0 0 nch w=2u l=1u\nmp{0} o{0} in vdd vdd pch w=4u l=1u\nc{0} o{0} 0 {1}f\n", stage,
                     10 + stage % 7);
    }
    // The short-channel levels 4 and 5 take their own parameters, and run here on their defaults.
    const bool shortChannel = level >= 4;
    deck += fill(".model nch nmos level={} {}\n", level, shortChannel ? "" : "vto=0.7 kp=60u tox=20n");
    deck += fill(".model pch pmos level={} {}\n", level, shortChannel ? "" : "vto=-0.7 kp=25u tox=20n");
    return deck + analysis + "\n.options acct bypass=0\n.end\n";
}

constexpr int loadTransistors = 10'000;

// Every figure of the load rows is the least of this many runs: whatever else the machine does only adds to a time.
constexpr int loadRuns = 5;

// The time of one call of std::exp, in seconds, on arguments that the compiler cannot foresee.
double expSeconds() {
    constexpr int calls = 10'000'000;
    volatile double sink = 0;
    const double seconds = secondsFor([&] {
        double sum = 0;
        for (int call = 0; call < calls; ++call) sum += std::exp(-1e-7 * call);
        sink = sum;
    });
    return seconds / calls;
}

// The load time of a transient of one level, per transistor and iteration, from the program's own statistics.
double loadSeconds(int level) {
    const std::string path = writeFile("mosfets.cir", invertersDeck(loadTransistors, level, ".tran 0.1n 40n")).string();
    const RunCost run = runProgram({program, "-b", "-r", "mosfets.raw", path});
    return statistic(run.output, "Load time") / statistic(run.output, "Total iterations") / loadTransistors;
}

// The load time per transistor and iteration as a multiple of 50 calls of std::exp for level 1, and of the time of
// level 1 for levels 2 to 5. The two sides take turns, and each keeps its least time.
void mosfetLoad(benchmark::State& state, int level, double target) {
    const auto yardstick = [level] { return level == 1 ? 50 * expSeconds() : loadSeconds(1); };
    for (auto _ : state) {
        double seconds = std::numeric_limits<double>::infinity();
        double yardstickSeconds = seconds;
        for (int run = 0; run < loadRuns; ++run) {
            seconds = std::min(seconds, loadSeconds(level));
            yardstickSeconds = std::min(yardstickSeconds, yardstick());
        }
        state.SetIterationTime(seconds);
        state.counters["ns/transistor"] = seconds * 1e9;
        state.counters["ratio"] = seconds / yardstickSeconds;
    }
    state.counters["target"] = target;
}

// The last value of each vector of the raw file that the program wrote, by name.
double finalValue(const std::vector<PlotRef>& plots, const std::string& name) {
    const VectorRef vector = plots.empty() ? nullptr : plots.back()->vectors.find(name);
    return vector && vector->length() > 0 ? vector->data.real().back() : std::numeric_limits<double>::quiet_NaN();
}

// A circuit of gate-level CMOS, run by the program at default options to the end. The figures are the run's own; a
// run that stops short or leaves a bit off its rail fails.
void logic(benchmark::State& state, const test::LogicDeck& deck) {
    // The raw file comes from the program of this build, so it is read as of the same version.
    installShellHost({.simulatorVersion = SimulatorInfo{}.version});
    const std::string path = writeFile("logic.cir", deck.text).string();
    for (auto _ : state) {
        const RunCost run = runProgram({program, "-b", "-r", "logic.raw", path});
        state.SetIterationTime(run.cpuSeconds);
        const double points = statistic(run.output, "Accepted timepoints");
        state.counters["transistors"] = deck.transistors;
        state.counters["points"] = points;
        state.counters["rejected"] = statistic(run.output, "Rejected timepoints");
        state.counters["iterations/point"] = statistic(run.output, "Transient iterations") / points;
        if (run.status != 0 || run.output.find("Timestep too small") != std::string::npos) {
            state.SkipWithError("the transient stopped short");
            break;
        }
        const std::vector<PlotRef> plots = rawfile_read((scratch() / "logic.raw").string());
        const std::string wrong =
            test::wrongBits(deck, [&](const std::string& node) { return finalValue(plots, node); });
        if (!wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            break;
        }
    }
}

// Our cards of one MOSFET level, with the figures of the run and only the outputs kept.
test::LogicStyle logicStyle(int level, test::AdderCell adder = test::AdderCell::Mirror, double rise = 1e-9) {
    return {.models = test::mosfetCards(level), .rise = rise, .adder = adder, .options = "acct", .saveOutputs = true};
}

// An n-bit ripple-carry adder of two words drawn from two seeds.
test::LogicDeck drawnAdder(int bits, std::uint64_t seedA, std::uint64_t seedB, const test::LogicStyle& style) {
    return test::adderDeck(test::drawnWord(bits, seedA), test::drawnWord(bits, seedB), style);
}

constexpr int ladderNodes = 100'000;
constexpr int meshSide = 300;

BENCHMARK_CAPTURE(transient, mesh, rcMeshDeck(meshSide), test::mesh(meshSide), 1)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(transient, ladder, rcLadderDeck(ladderNodes), test::ladder(ladderNodes), 4)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(logic, multiplier_level1_12bits, test::multiplierDeck(12, 3001, 2709, logicStyle(1)))
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(logic, multiplier_level2_16bits, test::multiplierDeck(16, 65535, 65535, logicStyle(2)))
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(logic, multiplier_level3_20bits, test::multiplierDeck(20, 699051, 1000003, logicStyle(3)))
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(logic, multiplier_level6_25bits, test::multiplierDeck(25, 33554431, 22369621, logicStyle(6)))
    ->UseManualTime()
    ->Iterations(1);
// Other designs, of 1,600 to 4,100 transistors.
BENCHMARK_CAPTURE(logic, nandMultiplier_level1_10bits,
                  test::multiplierDeck(10, 1023, 777, logicStyle(1, test::AdderCell::Nand)))
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(logic, transmissionMultiplier_level2_12bits,
                  test::multiplierDeck(12, 4095, 2731, logicStyle(2, test::AdderCell::Transmission)))
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(logic, norMultiplier_level3_10bits,
                  test::multiplierDeck(10, 1000, 999, logicStyle(3, test::AdderCell::Nor)))
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(logic, shiftRegister_level6_200flops, test::shiftRegisterDeck(200, 0, 0x2d, 6, logicStyle(6)))
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(logic, nandAdder_korm1_63bits,
                  test::adderDeck(63, 0x7fffffffffffffff, 1, logicStyle(4, test::AdderCell::Nand, 100e-12)))
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(logic, transmissionAdder_korm2_63bits,
                  test::adderDeck(63, 0x5555555555555555, 0x2aaaaaaaaaaaaaab,
                                  logicStyle(5, test::AdderCell::Transmission, 10e-12)))
    ->UseManualTime()
    ->Iterations(1);
// About 20,000 transistors on levels 1, 2 and 3, and adders of that size of two words drawn from two seeds.
BENCHMARK_CAPTURE(logic, multiplier_level1_26bits, test::multiplierDeck(26, 0x3ffffff, 0x2aaaaaa, logicStyle(1)))
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(logic, multiplier_level2_26bits, test::multiplierDeck(26, 0x3ffffff, 0x3ffffff, logicStyle(2)))
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(logic, multiplier_level3_26bits, test::multiplierDeck(26, 0x2b5a3c1, 0x16c9d5f, logicStyle(3)))
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(logic, adder_level1_714bits, drawnAdder(714, 1, 2, logicStyle(1)))->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(logic, adder_level1_714bits_2, drawnAdder(714, 3, 4, logicStyle(1)))->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(logic, adder_level2_714bits, drawnAdder(714, 1, 2, logicStyle(2)))->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(logic, adder_level3_714bits, drawnAdder(714, 1, 2, logicStyle(3)))->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(logic, adder_level6_714bits, drawnAdder(714, 1, 2, logicStyle(6)))->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(mosfetLoad, level1, 1, 1)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(mosfetLoad, level2, 2, 2.5)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(mosfetLoad, level3, 3, 2.5)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(mosfetLoad, level4, 4, 2.5)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(mosfetLoad, level5, 5, 2.5)->UseManualTime()->Iterations(1);

// The short-channel models on the cards of the tests, at about 20,000 transistors.
BENCHMARK_CAPTURE(logic, multiplier_korm1_26bits, test::multiplierDeck(26, 56073183, 60000001, logicStyle(4)))
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(logic, multiplier_korm2_26bits, test::multiplierDeck(26, 50000017, 67108863, logicStyle(5)))
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(logic, adder_korm1_714bits, drawnAdder(714, 1, 2, logicStyle(4)))->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(logic, adder_korm2_714bits, drawnAdder(714, 1, 2, logicStyle(5)))->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace zarel::bench
