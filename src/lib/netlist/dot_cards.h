// The lines that begin with ".": analyses, options, initial conditions, and those that only earn a message.
#pragma once

#include "netlist/analysis_cards.h"

namespace zarel {

// True for ".end".
bool nl_parse_dot_card(Card card, UnknownNodes unknownNodes);

}  // namespace zarel
