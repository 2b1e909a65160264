// Whole files in the test's scratch folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zarel::test {

void writeFile(const std::filesystem::path& path, std::string_view contents);

// A file that cannot be read fails the test.
std::string readFile(const std::filesystem::path& path);

}  // namespace zarel::test
