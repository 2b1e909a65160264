// The numbered lines that the user has typed, and references to them: "!!", "!7", "!tran:2", "^old^new".
#pragma once

#include "shell/marked.h"

namespace zarel {

// The number that the next prompt shows.
inline int eventNumber = 1;

// Replaces the references in the words and tells whether there were any. One that fails leaves no words.
bool cp_histexpand(MarkedWords& words);

// The same, with "!!" and the bare selectors referring to a command that is no event.
bool cp_histexpand(MarkedWords& words, const MarkedWords& command);

void cp_histadd(int number, const MarkedWords& words);

void com_history(const WordChain& args);

}  // namespace zarel
