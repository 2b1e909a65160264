// One copy of a subcircuit's body, with every name in it made distinct from those of all other copies.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "netlist/deck.h"
#include "util/text.h"

namespace zarel {

// A definition, or the deck itself as the outermost one. Each is a level with definitions and models of its own.
struct SubcktDef {
    std::string name;
    NameMap<std::size_t> formals;  // the place of each formal node
    std::size_t formalCount = 0;
    Deck body;  // without the definitions inside it

    const SubcktDef* enclosing = nullptr;
    NameMap<SubcktDef*> definitions;  // of two with one name, the later
    NameSet levelModels;  // the cards of the body, and of the copies that have been put into it; kept only while
                          // a bipolar transistor may need them to tell its substrate node from its model
    NameSet localModels;  // the cards of the expanded body, which a copy renames

    // The definition of this level that an invocation line names with its last word, or null.
    SubcktDef* invokedBy(std::string_view line) const;
};

// Whether a line of a body is an element: not blank, and neither a comment nor a dot-card.
bool isElementLine(std::string_view line);

struct Invocation {
    SubcktDef& level;  // where it stands
    const SubcktDef& definition;
    std::string_view instance;  // its name without the letter
    std::string_view nodes;     // the rest of its line
    bool alwaysSubstrate;       // bipolar transistors have four nodes
    bool keepsModelNames;       // the copy's cards join the level's models
};

// What one copy after another writes into, so that a copy allocates little more than its own lines.
struct CopyBuffers {
    std::vector<std::string_view> actualNodes;  // by the place of the formal
    std::string text;                           // the line being written
    DeckTextPool lines;                         // the texts of the lines written
};

// Appends the copy to the lines. False, after a message, when the invocation or a line of the body is malformed.
bool appendCopy(const Invocation& invocation, Deck& lines, CopyBuffers& buffers);

}  // namespace zarel
