// What the engine's tests share.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <string_view>

#include "engine/simulator.h"
#include "support/deck_runner.h"

namespace zarel::test {

// 5 V through 1k into a diode.
inline const std::string diodeDeck = R"(
    v1 1 0 dc 5 ac 1
    r1 1 2 1k
    d1 2 0 dm
    .model dm d
)";

// Halves its input.
inline const std::string dividerDeck = R"(
    v1 1 0 dc 1 ac 1
    r1 1 2 1k
    r2 2 0 1k
)";

// The task that holds the deck's options and analyses.
inline SimTask& deckTask(TestCircuit& circuit) {
    return *circuit.circuit().tasks.front();
}

// A row of the analysis "options", as the last run left it.
inline double askOption(TestCircuit& circuit, std::string_view keyword) {
    const SimTask& task = deckTask(circuit);
    const ParamValue value =
        CKTgetJobParam(circuit.circuit(), task, findParam(typeOf(task).params, keyword)->id).value();
    return std::holds_alternative<int>(value) ? std::get<int>(value) : std::get<double>(value);
}

}  // namespace zarel::test
