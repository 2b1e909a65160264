// The current input, output and error streams, and printing to them.
//
// They are the standard streams unless the running command redirects them.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

#include "util/format.h"

namespace zarel {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// An open file. Whoever has written to it closes it with closeFile, which tells whether the data arrived.
using File = std::unique_ptr<std::FILE, FileCloser>;

// False, with errno set, when a write to the file or the close itself has failed.
[[nodiscard]] bool closeFile(File file);

inline std::FILE* cp_inputstream = stdin;
inline std::FILE* cp_outputstream = stdout;
inline std::FILE* cp_errorstream = stderr;

// Writes the text as it stands. Pending output is flushed before an error text, so that the two keep their order
// when they reach the same terminal or file.
void writeText(std::FILE* stream, std::string_view text);

template <class... Args>
void printTo(std::FILE* stream, Format<Args...> format, const Args&... args) {
    writeText(stream, txt_format<Args...>(format, args...));
}

template <class... Args>
void printOut(Format<Args...> format, const Args&... args) {
    printTo<Args...>(cp_outputstream, format, args...);
}

template <class... Args>
void printErr(Format<Args...> format, const Args&... args) {
    printTo<Args...>(cp_errorstream, format, args...);
}

// Prints the subject and the text of errno on the error stream, in the form of perror.
void printSystemError(std::string_view subject);

}  // namespace zarel
