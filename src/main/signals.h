// The handlers of signals.
#pragma once

namespace zarel {

// Outside batch mode ctrl-C pauses a run or abandons a command. A fault ends the program with a message and status 1.
void installSignalHandlers();

}  // namespace zarel
