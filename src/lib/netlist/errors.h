// The texts of the engine's result codes, and the messages that a deck line collects.
#pragma once

#include <string>
#include <string_view>

#include "util/error_code.h"

namespace zarel {

// Empty for Ok.
std::string_view nl_error_text(ErrorCode code);

// The code's text and a newline; empty for Ok. A detail that the engine has left about its last failure follows on a
// line of its own, and is used up.
std::string nl_error_report(ErrorCode code);

// Adds a message to those of a line, after a newline. An empty message adds nothing.
void nl_append_error(std::string& errors, std::string_view message);

}  // namespace zarel
