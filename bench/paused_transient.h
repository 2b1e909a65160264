// The matrix of a real circuit in the middle of its transient, as the program has loaded it.
#pragma once

#include <string_view>

#include "engine/circuit.h"
#include "sparse/systems.h"
#include "support/deck_runner.h"

namespace zarel::bench {

// A deck, without its title, run in this process until its transient has accepted `points` time points. The matrix
// then holds the load of the last Newton iteration of that point, gmin included, and the pivot order that the run has
// come to.
class PausedTransient {
public:
    PausedTransient(std::string_view deck, int points) : circuit_(deck) {
        circuit_.pauseWhen([points](int test) { return test >= points; });
        const test::DeckResult& result = circuit_.run();
        paused_ = result.code == Pause;
    }

    // Whether the run got that far.
    bool paused() const { return paused_; }

    SparseMatrix& matrix() { return *circuit_.circuit().matrix; }

    // The loaded values by equation, which give another matrix the same one.
    test::System system() {
        test::System system;
        for (int row = 1; row <= MATsize(matrix()); ++row) {
            for (const auto& [column, element] : MATrow(matrix(), row)) system.add(row, column, element->real);
        }
        return system;
    }

private:
    test::TestCircuit circuit_;
    bool paused_ = false;
};

}  // namespace zarel::bench
