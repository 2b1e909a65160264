// The lexer: one line becomes words.
//
// Blanks, tabs and commas outside brackets separate words; "<", ">", ";" and "&" are words of their own. Single quotes
// mark every character between them. Double quotes and backquotes stay in the word and keep its blanks; inside them a
// backslash marks the next character.
#pragma once

#include <string_view>

#include "shell/marked.h"

namespace zarel {

// The words of a line from a script or a file. While the shell is not interactive, a leading "*" makes it a comment.
MarkedWords lexGivenLine(std::string_view line);

// Prompts for a line and returns its words. The end of the input runs `quit`.
MarkedWords lexTypedLine(int openBlocks);

}  // namespace zarel
