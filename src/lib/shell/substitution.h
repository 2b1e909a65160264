// The substitutions that a statement gets each time it runs. Each leaves no words when it fails.
#pragma once

#include "shell/marked.h"

namespace zarel {

// Replaces "$name" and its relatives. Values are data: they are not scanned again, and nothing in them can separate
// commands or redirect one.
MarkedWords cp_dollarsubst(const MarkedWords& words);

// A backquoted text stands for itself; no command is run.
MarkedWords cp_backquotesubst(MarkedWords words);

// Expands braces: "a{b,c}" gives ab and ac. Neither home directories nor file names are looked up, so "~" and
// wildcards stay as they were typed.
MarkedWords cp_globwords(MarkedWords words);

}  // namespace zarel
