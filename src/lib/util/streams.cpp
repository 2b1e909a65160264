/*
 * Writes to and closes C streams, reporting failures through the return value or errno.
 */
#include "util/streams.h"

#include <cerrno>
#include <cstring>

namespace zarel {

bool closeFile(File file) {
    const bool written = std::ferror(file.get()) == 0;
    // The close comes first in the condition, so that an earlier write error cannot skip it.
    return std::fclose(file.release()) == 0 && written;
}

void writeText(std::FILE* stream, std::string_view text) {
    if (text.empty()) return;
    if (stream == cp_errorstream && stream != cp_outputstream) std::fflush(cp_outputstream);
    std::fwrite(text.data(), 1, text.size(), stream);
}

void printSystemError(std::string_view subject) {
    printErr("%s: %s\n", subject, std::strerror(errno));
}

}  // namespace zarel
