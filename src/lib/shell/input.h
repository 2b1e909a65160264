// The line reader, which serves the prompt and every question. All its routines may throw Interrupt.
//
// Command lines typed at a terminal are edited with GNU Readline. Lines that come from a pipe or a file are printed
// after their prompt, so that the output reads as the same session would on a terminal.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "util/streams.h"

namespace zarel {

// The key that ends the input. Within a typed line, while completion is on, it asks for completion instead.
inline constexpr char controlD = 4;

// The next line of the stream, without its newline. None at the end of the input.
std::optional<std::string> readPlainLine(std::FILE* stream);

// Prints the prompt on the current output stream and reads a line.
std::optional<std::string> cp_readreply(std::string_view prompt = {}, std::FILE* stream = cp_inputstream);

// The same with the prompt "question: ".
std::optional<std::string> cp_askfor(std::string_view question);

// The next command line of the standard input.
std::optional<std::string> readCommandLine(const std::string& prompt);

// One character, or EOF. To an interactive shell with completion on, ctrl-D is the end too.
int cp_streamchar(std::FILE* stream);

// Whether the current input and output streams are the user's terminal.
bool atTerminal();

// Has the line editor read its init file.
void cp_rlinit();

}  // namespace zarel
