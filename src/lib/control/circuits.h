// The circuits that the user has loaded. One of them is current: analyses, inspection and run control work on it.
#pragma once

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "netlist/deck.h"
#include "shell/keywords.h"
#include "shell/value.h"
#include "shell/words.h"

namespace zarel {

class RunFile;
struct EngineCircuit;
struct Plot;

// Where the results of a run go, from its start until it ends or is given up.
struct RunOutput {
    std::shared_ptr<RunFile> rawFile;
    std::optional<std::weak_ptr<Plot>> plot;  // the one that it was filling when it paused
};

// A circuit stays loaded, at the same address, until the program ends.
struct LoadedCircuit {
    LoadedCircuit();
    ~LoadedCircuit();

    std::string name;      // the title line
    std::string fileName;  // absolute; empty when the deck did not come from one file of its own

    // The decks begin with the title line. Neither holds the option lines.
    StoredDeck deck;        // what the engine was given: case-folded, expanded, without command and output lines
    StoredDeck unexpanded;  // as it was read
    Deck optionLines;       // the last one first
    WordChain dotCommands;  // the output lines, each as one word

    std::vector<ShellVariable> optionVariables;  // the settings of the option lines, and the options given with `set`

    std::unique_ptr<EngineCircuit> engine;  // null when the deck has not been parsed
    std::optional<RunOutput> run;           // also while the run is paused

    // Destroying the plot of a paused run ends the run.
    bool runInProgress() const { return run && !(run->plot && run->plot->expired()); }
};

// Null until a circuit has been loaded.
inline LoadedCircuit* ft_currentcircuit = nullptr;

// All circuits, newest first.
std::list<LoadedCircuit>& loadedCircuits();

// The current circuit for a command that needs one; null after an error message.
LoadedCircuit* requireCircuit();

// Puts an empty circuit at the head of the list and makes it current.
LoadedCircuit& ft_cktlink();

// Ends the circuit's run, if it has one, for good. False when its raw file could not be written.
bool endRun(LoadedCircuit& circuit);

// For the end of the program: gives up every paused run, which completes its raw file, and releases the circuits.
void unloadCircuits();

void com_setcirc(const WordChain& args);

}  // namespace zarel
