// Decks from texts, as the loader would read them from a file, and back.
#pragma once

#include <string>
#include <string_view>

#include "netlist/deck.h"
#include "support/files.h"
#include "util/format.h"

namespace zarel::test {

inline DeckReading readText(std::string_view text, const SearchPath& path = std::nullopt) {
    writeFile("deck.cir", text);
    return inp_readdeck(inp_searchopen("deck.cir", "r", std::nullopt).file.get(), path);
}

inline std::string textOf(const Deck& deck) {
    std::string text;
    for (const DeckLine& line : deck) text += txt_format("%s\n", line.text);
    return text;
}

}  // namespace zarel::test
