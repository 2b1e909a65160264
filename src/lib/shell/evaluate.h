// The evaluation loop: lines become control blocks, and each top-level block runs as soon as it is complete.
#pragma once

#include <string_view>

#include "shell/words.h"

namespace zarel {

// Takes one line of a script. It runs at once unless it belongs to a block that is still open.
void cp_evloop(std::string_view line);

// Reads and runs the user's lines. It is left only by an exception: Quit or Interrupt.
[[noreturn]] void cp_evloop();

// Thrown when files nest too deeply. It abandons them all and returns to the user's own level, whose blocks and
// labels stay.
struct ControlOverflow {};

// A level of the control stack, for the lines of one file: its blocks and labels are its own. Its commands inherit
// the redirections of the command that reads the file. When files nest too deeply, the constructor reports it and
// throws ControlOverflow.
class [[nodiscard]] ControlLevel {
public:
    ControlLevel();
    ControlLevel(const ControlLevel&) = delete;
    ControlLevel& operator=(const ControlLevel&) = delete;
    ~ControlLevel();
};

// Forgets the blocks and labels that the user has typed.
void cp_ctlreset();

void com_cdump(const WordChain& args);

}  // namespace zarel
