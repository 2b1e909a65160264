// The vectors that the user watches while a run goes on. The commands `trace` and `iplot` add the records, and the
// graphics serve them at every point.
#pragma once

#include <vector>

#include "shell/words.h"

namespace zarel {

enum class DebugKind {
    Trace,
    Iplot,
    EndedIplot,  // its graph was closed during the run, whose end removes the record
};

struct DebugRecord {
    int number;  // as `status` shows it
    DebugKind kind;
    WordChain names;  // one for a trace; "all" stands for every vector of the run
    int graph = 0;    // of an incremental plot; 0 while it has none
};

// In the order of their numbers.
inline std::vector<DebugRecord> debugRecords;

}  // namespace zarel
