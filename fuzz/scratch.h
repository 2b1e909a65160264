// Every fuzz target works inside a folder of its own that it makes at start-up, so that whatever the input asks to
// write lands there and nowhere else.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zarel::fuzz {

inline void enterScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/zarel-fuzz-XXXXXX";
    if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) {
        std::perror("scratch folder");
        std::abort();
    }
}

}  // namespace zarel::fuzz
