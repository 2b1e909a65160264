// The help browser: shows a topic and lets the user follow its numbered references.
#pragma once

#include "control/help/topics.h"
#include "shell/words.h"

namespace zarel {

// Browses from each subject in turn, or from the main topic. References are laid out in `width` characters.
void help_browse(HelpFile& file, const WordChain& subjects, int width);

}  // namespace zarel
