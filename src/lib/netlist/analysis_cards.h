// The cards that ask for an analysis. The shell's analysis commands share their syntax.
#pragma once

#include "netlist/values.h"

namespace zarel {

// What becomes of a node that the circuit does not have. In a deck, its elements may still follow.
enum class UnknownNodes { Made, Refused };

// Adds the job of the card, whose first word has been read, to the task, even when some of its fields are bad or
// missing. False when the word names no analysis.
bool parseAnalysisCard(const Card& card, std::string_view word, UnknownNodes unknownNodes);

}  // namespace zarel
