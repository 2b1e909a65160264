// The names of outputs as the dot-commands of a deck write them: v(1,2), vdb(out), i(v1).
#pragma once

#include <string_view>

#include "shell/words.h"

namespace zarel {

// The engine's outputs that the text needs: the nodes of each voltage, and "source#branch" for each current.
WordChain ft_dotnodes(std::string_view text);

// Turns every such name into an expression.
void ft_oldnamelist(WordChain& words);

// The same, and a final "(low,high)" becomes the limits of the scale. False, after a message, when that is malformed.
bool ft_plotlimits(WordChain& words);

}  // namespace zarel
