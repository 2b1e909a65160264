/*
 * Writes and reads whole files in binary mode, so bytes pass unchanged, and reports a stream
 * failure without ending the test.
 */
#include "support/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zarel::test {

void writeFile(const std::filesystem::path& path, std::string_view contents) {
    std::ofstream file(path, std::ios::binary);
    // Flushed within the check, so that a failed write shows here.
    EXPECT_TRUE(file << contents << std::flush) << "cannot write " << path;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << path;
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

}  // namespace zarel::test
