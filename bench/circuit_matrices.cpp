// The matrices of transistor circuits, each taken from the circuit as the program has loaded it at a Newton iteration
// in the middle of its transient, against KLU on exactly that matrix.
//
// The refactor rows keep the pivot order that the run has come to, as the run itself would at its next iteration; the
// first-factor rows start a new matrix from the same values, as a run's first factorisation does.
#include <map>
#include <memory>
#include <string>

#include "comparison.h"
#include "klu_matrix.h"
#include "paused_transient.h"
#include "program.h"
#include "support/logic_decks.h"

namespace zarel::bench {
namespace {

// Rows of common-emitter stages, each with an emitter follower, coupled to the next through a capacitor; one sine
// drives the first stage of every row, and a resistor feeds each row's output back to its input. Each stage gains
// about ten, so the later stages clip. A small capacitance couples each collector to the base of the stage beside it
// in the next row, as the stray capacitance of a layout would, so that the matrix is an array and not a set of chains.
std::string amplifierArrayDeck(int rows, int stages) {
    std::string deck =
        "amplifier array\n"
        "vcc vcc 0 5\n"
        "vin in 0 sin(0 2m 1meg)\n"
        ".model qn npn is=1e-16 bf=120 vaf=60 rb=50 rc=20 cje=1p vje=0.75 mje=0.33 cjc=0.5p vjc=0.6 mjc=0.4 tf=0.3n\n";
    for (int row = 0; row < rows; ++row) {
        deck += fill("cin{0} in b{0}_0 10n\n", row);
        for (int stage = 0; stage < stages; ++stage) {
            deck += fill(
                "rt{0}_{1} vcc b{0}_{1} 47k\nrb{0}_{1} b{0}_{1} 0 10k\n"
                "q{0}_{1} c{0}_{1} b{0}_{1} e{0}_{1} qn\nrc{0}_{1} vcc c{0}_{1} 2k\nre{0}_{1} e{0}_{1} 0 200\n"
                "qf{0}_{1} vcc c{0}_{1} o{0}_{1} qn\nrf{0}_{1} o{0}_{1} 0 2.2k\n",
                row, stage);
            if (stage + 1 < stages) deck += fill("cc{0}_{1} o{0}_{1} b{0}_{2} 10n\n", row, stage, stage + 1);
            if (row + 1 < rows) deck += fill("cx{0}_{1} c{0}_{1} b{2}_{1} 0.2p\n", row, stage, row + 1);
        }
        deck += fill("rfb{0} o{0}_{1} b{0}_0 1meg\n", row, stages - 1);
    }
    return deck + ".tran 20n 4u\n.end\n";
}

// The deck without its title, as the circuit of a test takes it.
std::string untitled(const std::string& deck) {
    return deck.substr(deck.find('\n') + 1);
}

// A ring of inverters, started from every node at 0 V: from its operating point, where every node sits at the
// inverters' switching voltage, a ring starts to oscillate only on round-off.
std::string ringDeck(int inverters) {
    std::string deck = untitled(test::ringOscillatorDeck(inverters, {.models = test::mosfetCards(1)}).text);
    const std::size_t tran = deck.find(".tran");
    return deck.insert(deck.find('\n', tran), " uic");
}

struct CircuitCase {
    std::string deck;
    int points;  // accepted time points before the matrix is taken
};

const std::map<std::string, CircuitCase>& circuitCases() {
    static const std::map<std::string, CircuitCase> cases{
        {"multiplier",
         {untitled(
              test::multiplierDeck(18, 0x2b5a3, 0x16c9d, {.models = test::mosfetCards(1), .options = "acct"}).text),
          12}},
        {"bipolar", {untitled(amplifierArrayDeck(40, 25)), 30}},
        {"ring", {ringDeck(1001), 40}},
    };
    return cases;
}

// One paused run per circuit, shared by its rows: the transient takes seconds to reach its point.
PausedTransient& pausedRun(const std::string& name) {
    static std::map<std::string, std::unique_ptr<PausedTransient>> runs;
    auto& run = runs[name];
    if (!run) {
        const CircuitCase& circuit = circuitCases().at(name);
        run = std::make_unique<PausedTransient>(circuit.deck, circuit.points);
    }
    return *run;
}

void reportCounts(benchmark::State& state, const MatrixCounts& ours, KluMatrix& klu) {
    const KluMatrix::Counts theirs = klu.counts();
    state.counters["unknowns"] = ours.size;
    state.counters["fill_ins"] = static_cast<double>(ours.fillIns);
    state.counters["LU"] = static_cast<double>(ours.factorEntries);
    state.counters["Mops"] = ours.operations / 1e6;
    state.counters["KLU_LU"] = static_cast<double>(theirs.factorEntries + theirs.offDiagonal);
    state.counters["KLU_Mflops"] = theirs.operations / 1e6;
    state.counters["panels"] = ours.panels;
    state.counters["narrow_panels"] = ours.narrowPanels;
}

// Refactor and solve in the run's own order, every value negated between two rounds so that none can be skipped.
void circuitRefactorAndSolve(benchmark::State& state, const std::string& name) {
    PausedTransient& run = pausedRun(name);
    if (!run.paused()) {
        state.SkipWithError("the transient did not reach its point");
        return;
    }
    SparseMatrix& matrix = run.matrix();
    test::System system = run.system();
    KluMatrix klu(system);
    klu.analyseAndFactor();

    double refactorSeconds = 0;
    double solveSeconds = 0;
    double kluRefactorSeconds = 0;
    double kluSolveSeconds = 0;
    std::vector<double> rhs(system.size + 1, 1);
    const auto ours = [&] {
        for (test::Stamp& stamp : system.stamps) stamp.value = -stamp.value;
        test::load(matrix, system);
        const double refactor = secondsFor([&] { MATfactorGmin(matrix, 0); });
        const double solve = secondsFor([&] { MATsolve(matrix, rhs); });
        refactorSeconds += refactor;
        solveSeconds += solve;
        return refactor + solve;
    };
    compare(state, 1.2, ours, [&] {
        const double refactor = secondsFor([&] { klu.refactor(); });
        const double solve = secondsFor([&] { klu.solve(rhs); });
        kluRefactorSeconds += refactor;
        kluSolveSeconds += solve;
        return refactor + solve;
    });
    const double rounds = static_cast<double>(state.iterations());
    state.counters["refactor_ms"] = refactorSeconds / rounds * 1e3;
    state.counters["solve_ms"] = solveSeconds / rounds * 1e3;
    state.counters["KLU_refactor_ms"] = kluRefactorSeconds / rounds * 1e3;
    state.counters["KLU_solve_ms"] = kluSolveSeconds / rounds * 1e3;
    reportCounts(state, MATcounts(matrix), klu);
}

// From a new matrix of those values to its first factors, against KLU's analysis and factorisation.
void circuitFirstFactors(benchmark::State& state, const std::string& name) {
    PausedTransient& run = pausedRun(name);
    if (!run.paused()) {
        state.SkipWithError("the transient did not reach its point");
        return;
    }
    const test::System system = run.system();
    KluMatrix klu(system);
    MatrixHandle matrix;
    compare(
        state, 4,
        [&] {
            matrix = MATcreate();
            test::load(*matrix, system);
            return secondsFor([&] {
                MATpreorder(*matrix);
                MATreorderGmin(*matrix, 1e-13, 1e-3, 0);
            });
        },
        [&] {
            klu.dropFactors();
            return secondsFor([&] { klu.analyseAndFactor(); });
        });
    reportCounts(state, MATcounts(*matrix), klu);
}

// The whole run of the multiplier, `zarel -b -r` from reading the deck to its exit, against its own device load time
// and KLU's refactor and solve of the multiplier's matrix for as many iterations as the run took.
void wholeTransient(benchmark::State& state, const std::string& name) {
    PausedTransient& paused = pausedRun(name);
    const std::string path = writeFile("circuit.cir", "whole transient\n" + circuitCases().at(name).deck).string();
    const test::System system = paused.system();
    double loadSeconds = 0;
    int iterations = 0;
    compare(
        state, 1.5,
        [&] {
            const RunCost run = runProgram({ZAREL_PROGRAM, "-b", "-r", "circuit.raw", path});
            if (run.output.find("doAnalyses:") != std::string::npos)
                state.SkipWithError("the transient did not finish");
            loadSeconds = statistic(run.output, "Load time");
            iterations = static_cast<int>(statistic(run.output, "Total iterations"));
            return run.cpuSeconds;
        },
        [&] { return loadSeconds + kluRunSeconds(system, iterations); });
    state.counters["iterations"] = iterations;
    state.counters["load_s"] = loadSeconds;
}

BENCHMARK_CAPTURE(circuitFirstFactors, multiplier, "multiplier")->UseManualTime()->Iterations(20);
BENCHMARK_CAPTURE(circuitFirstFactors, bipolar, "bipolar")->UseManualTime()->Iterations(20);
BENCHMARK_CAPTURE(circuitFirstFactors, ring, "ring")->UseManualTime()->Iterations(20);
BENCHMARK_CAPTURE(circuitRefactorAndSolve, multiplier, "multiplier")->UseManualTime()->Iterations(500);
BENCHMARK_CAPTURE(circuitRefactorAndSolve, bipolar, "bipolar")->UseManualTime()->Iterations(500);
BENCHMARK_CAPTURE(circuitRefactorAndSolve, ring, "ring")->UseManualTime()->Iterations(500);
BENCHMARK_CAPTURE(wholeTransient, multiplier, "multiplier")->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace zarel::bench
