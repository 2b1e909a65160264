#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/files.h"

namespace zarel::test {
namespace {

TEST(AllocationDeathTest, RunningOutOfMemoryEndsTheProgramAndKeepsWhatWasWritten) {
    const auto exhaustMemory = [] {
        std::fputs("results so far", std::fopen("output", "w"));
        // A length beyond any memory, which is the point here.
        std::puts(std::string(999'999'999'999'999'999, 'x').c_str());  // NOLINT(bugprone-string-constructor)
    };
    EXPECT_EXIT(exhaustMemory(), testing::ExitedWithCode(1),
                "malloc: Internal Error: can't allocate 1000000000000000000 bytes\\.\n");
    EXPECT_EQ(readFile("output"), "results so far");
}

}  // namespace
}  // namespace zarel::test
