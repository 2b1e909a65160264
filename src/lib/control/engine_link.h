// The engine's side of a loaded circuit: building it from a deck, its tasks, and starting their analyses.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/circuits.h"
#include "control/options.h"
#include "engine/simulator.h"
#include "netlist/symbols.h"

namespace zarel {

// An option as the engine has accepted it for a task, kept so that the task's other options can be given again when
// this one is unset.
struct OptionSetting {
    int id;
    ParamValue value;
    const SimTask* task;
};

struct EngineCircuit {
    ParseSymbolTable symbols;  // declared first, so that it outlives the circuit
    CircuitHandle ckt;

    SimTask* defaultTask = nullptr;  // the analysis cards of the deck
    SimTask* specialTask = nullptr;  // the latest analysis command, if there was one
    SimTask* currentTask = nullptr;  // whichever of the two ran last; options are set on it

    std::vector<OptionSetting> options;  // at most one for each option of each task

    bool hasSolution() const { return !ckt->rhsPrev.empty(); }
};

// The engine's side of the current circuit; null when there is none. The second form then prints an error.
EngineCircuit* currentEngine();
EngineCircuit* requireEngine();

// Builds the current circuit from the lines of its deck, in the place of what was built before. Problems stay on the
// lines.
void if_ckbuild(std::span<DeckLine> deck);

// Gives the current task its options anew, from the engine's defaults and the settings that it holds.
void applyOptions(EngineCircuit& engine);

enum class RunResult { Finished, Paused, Failed };

// Runs the analysis with the words as its card, in a new task that has the engine's default options; "run" stands for
// the analyses of the deck, in the task that holds the deck's options.
RunResult if_run(EngineCircuit& engine, std::string_view name, const WordChain& args);
RunResult if_resume(EngineCircuit& engine);

// Reports a failed operation of the engine.
void ft_engerror(ErrorCode code, std::string_view operation);

}  // namespace zarel
