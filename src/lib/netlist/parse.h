// Building a circuit from deck lines. Nothing here fails as a whole: a problem becomes a message on its line.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/params.h"
#include "netlist/deck.h"
#include "netlist/symbols.h"

namespace zarel {

struct DeviceInstance;
struct SimTask;
struct SimulatorInfo;

// What the cards are parsed into.
struct ParseTarget {
    const SimulatorInfo& simulator;
    SimCircuit& ckt;
    ParseSymbolTable& symbols;
    SimTask& task;  // receives the analysis jobs and the options
};

// Parses the case-folded and expanded lines after the title: first the model cards, then the elements and the other
// dot-cards up to ".end".
void nl_parse_deck(const ParseTarget& target, std::span<DeckLine> lines);

// Parses the card of an analysis command, such as ".tran 1n 1u", and returns its messages; empty when all is well.
// Unlike a card of the deck it cannot bring new nodes into the circuit.
std::string nl_parse_command(const ParseTarget& target, std::string_view card);

// The present value of an askable instance parameter; none when there is no such instance or parameter. `instance` is
// null at first and keeps the instance for the next call.
std::optional<ParamValue> nl_ask_inst_param(const SimulatorInfo& simulator, const SimCircuit& ckt, Uid name,
                                            DeviceInstance*& instance, std::string_view keyword);

}  // namespace zarel
