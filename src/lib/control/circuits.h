// The circuits that the user has loaded. One of them is current: analyses, inspection and run control work on it.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/params.h"
#include "netlist/deck.h"
#include "netlist/symbols.h"
#include "shell/keywords.h"
#include "shell/value.h"
#include "shell/words.h"

namespace zarel {

struct EngineCircuit;

// A circuit stays loaded, at the same address, until the program ends.
struct LoadedCircuit {
    LoadedCircuit();
    ~LoadedCircuit();

    std::string name;      // the title line
    std::string fileName;  // absolute; empty when the deck did not come from one file of its own

    // The decks begin with the title line. Neither holds the option lines.
    Deck deck;              // what the engine was given: case-folded, expanded, without command and output lines
    Deck unexpanded;        // as it was read
    Deck optionLines;       // the last one first
    WordChain dotCommands;  // the output lines, each as one word

    std::vector<ShellVariable> optionVariables;  // the settings of the option lines, and the options given with `set`

    std::unique_ptr<EngineCircuit> engine;  // null when the deck has not been parsed
    bool runInProgress = false;             // also while the run is paused

    // Its keywords, parked here while another circuit is current.
    KeywordTree nodeNames;
    KeywordTree deviceNames;
};

// Null until a circuit has been loaded.
inline LoadedCircuit* ft_currentcircuit = nullptr;

// All circuits, newest first.
std::list<LoadedCircuit>& loadedCircuits();

// Puts an empty circuit at the head of the list and makes it current.
LoadedCircuit& ft_cktlink();

// For the end of the program: gives up every paused run, which completes its raw file, and releases the circuits.
void unloadCircuits();

void com_setcirc(const WordChain& args);

}  // namespace zarel
