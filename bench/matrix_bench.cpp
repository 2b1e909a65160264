// The matrix package against KLU, on the same matrices.
#include <malloc.h>

#include <cmath>

#include "comparison.h"
#include "klu_matrix.h"
#include "sparse/matrix.h"
#include "sparse/systems.h"

namespace zarel::bench {
namespace {

using test::System;

constexpr int unknowns = 100'000;
constexpr int meshSide = 300;
constexpr double meshResistance = 7.339603251;  // corner to corner, ohm

MatrixHandle factored(const System& system) {
    MatrixHandle matrix = MATcreate();
    test::load(*matrix, system);
    MATpreorder(*matrix);
    MATreorderGmin(*matrix, 1e-13, 1e-3, 0);
    return matrix;
}

// From the first element to the first factors. As in a real run, both sides start without recycled memory.
void firstFactors(benchmark::State& state, const System& system) {
    KluMatrix klu(system);
    const auto ours = [&] {
        MatrixHandle matrix;
        malloc_trim(0);
        return secondsFor([&] { matrix = factored(system); });
    };
    compare(state, 8, ours, [&] {
        klu.dropFactors();
        malloc_trim(0);
        return secondsFor([&] { klu.analyseAndFactor(); });
    });
}

void refactorAndSolve(benchmark::State& state, System system, double target) {
    const MatrixHandle matrix = factored(system);
    KluMatrix klu(system);
    klu.analyseAndFactor();

    // Every value changes sign between two rounds, so that none of the refactor can be skipped.
    const auto ours = [&] {
        for (test::Stamp& stamp : system.stamps) stamp.value = -stamp.value;
        test::load(*matrix, system);
        std::vector<double> rhs(system.size + 1, 1);
        return secondsFor([&] {
            MATfactorGmin(*matrix, 0);
            MATsolve(*matrix, rhs);
        });
    };
    compare(state, target, ours, [&] {
        std::vector<double> rhs(system.size + 1, 1);
        return secondsFor([&] {
            klu.refactor();
            klu.solve(rhs);
        });
    });
}

// A solve with factors that stand, which also checks the answer at this size.
void solveMesh(benchmark::State& state) {
    const MatrixHandle matrix = factored(test::mesh(meshSide));
    std::vector<double> voltages;
    for (auto _ : state) {
        voltages.assign(std::size_t{meshSide} * meshSide, 0);
        voltages.back() = 1;
        MATsolve(*matrix, voltages);
    }
    if (!(std::abs(voltages.back() - meshResistance) < 1e-8)) state.SkipWithError("wrong corner-to-corner resistance");
}

BENCHMARK_CAPTURE(firstFactors, ladder, test::ladder(unknowns))->UseManualTime()->Iterations(10);
BENCHMARK_CAPTURE(firstFactors, rail, test::rail(unknowns))->UseManualTime()->Iterations(10);
BENCHMARK_CAPTURE(firstFactors, mesh, test::mesh(meshSide))->UseManualTime()->Iterations(2);
BENCHMARK_CAPTURE(refactorAndSolve, ladder, test::ladder(unknowns), 1.2)->UseManualTime()->Iterations(100);
BENCHMARK_CAPTURE(refactorAndSolve, rail, test::rail(unknowns), 1.2)->UseManualTime()->Iterations(100);
BENCHMARK_CAPTURE(refactorAndSolve, mesh, test::mesh(meshSide), 1.0)->UseManualTime()->Iterations(10);
BENCHMARK(solveMesh)->Iterations(20);

}  // namespace
}  // namespace zarel::bench
