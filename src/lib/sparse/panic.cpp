/*
 * Reports a failed check on stderr, then aborts.
 */
#include "sparse/panic.h"

#include <cstdlib>

#include "util/streams.h"

namespace zarel {

void smat_require(bool condition, const char* file, int line) {
    if (condition) return;
    const std::string_view path = file;
    std::fflush(stdout);
    // Without a slash, npos + 1 wraps to 0, which keeps the whole name.
    printTo(stderr, "sparse: panic in file `%s' at line %d.\n", path.substr(path.rfind('/') + 1), line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace zarel
