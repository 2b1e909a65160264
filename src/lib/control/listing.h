// Printing a deck.
#pragma once

#include <string>

#include "netlist/deck.h"
#include "shell/words.h"

namespace zarel {

enum class ListingForm {
    Logical,   // numbered, with continuation lines joined and without comments
    Physical,  // numbered, line by line as it was written
    Plain,     // the deck form: as Physical, but only the text, so that it can be read again
};

// The text of the deck and then its option lines, case-folded. The lines keep the numbers that the listing gives them.
std::string inp_list(Deck& deck, Deck& optionLines, ListingForm form);
std::string inp_list(StoredDeck& deck, Deck& optionLines, ListingForm form);

// The deck form, arranged so that reading it gives the same circuit again.
std::string reloadableText(const Deck& deck, const Deck& optionLines);

void com_listing(const WordChain& args);

}  // namespace zarel
