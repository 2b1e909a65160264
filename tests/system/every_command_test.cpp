// Every command, in each state that a session can be in, with no words, nonsense or far too many after it, leaves a
// prompt that still works.
#include <gmock/gmock.h>

#include "support/files.h"
#include "support/program.h"
#include "system/sample_decks.h"

namespace zarel::test {
namespace {

using testing::HasSubstr;
using testing::Not;

const std::vector<std::string> argumentSets{
    "",
    "x 1 ( ] = \"q\" -1e999 @r1[nothing] v( all",
    [] {
        std::string words;
        for (int i = 0; i < 40; ++i) words += "all 1 ";
        return words;
    }(),
};

// Lines that a prompter, the help browser or an opened block may take in place of the next command. The browser opens
// a topic for each word, and a loop runs until it breaks.
std::string aftermath(const std::string& name) {
    const int topics = name == "help" || name == "tutorial" ? 100 : 1;
    std::string lines = "\n";
    for (int i = 0; i < topics; ++i) lines += "q\n";
    return lines + "break\nend\nend\necho alive\n";
}

long linesReading(const std::string& text, const std::string& line) {
    long count = 0;
    for (std::size_t at = text.find('\n' + line + '\n'); at != text.npos; at = text.find('\n' + line + '\n', at + 1)) {
        ++count;
    }
    return count;
}

void expectEveryCommandSurvives(const std::string& setUp) {
    writeFile("rc.cir", lowPass + ".tran 10u 2m\n.end\n");
    writeFile("bad.cir", "Short circuit\nv1 1 0 1\nr1 1 0 0\n.end\n");
    const std::set<std::string> names = commandNames();
    ASSERT_EQ(names.size(), 87U);
    for (const std::string& name : names) {
        if (name == "quit") continue;  // it has tests of its own
        std::string lines = setUp;
        long calls = 0;
        for (const std::string& arguments : argumentSets) {
            // Alone, it hands the rest of the input to a shell of the system's.
            if (name == "shell" && arguments.empty()) continue;
            lines += name + ' ' + arguments + aftermath(name);
            ++calls;
        }
        const ProgramRun run = runZarel({}, lines, {"EDITOR=true"});
        EXPECT_EQ(run.status, 0) << lines << run.err;
        EXPECT_EQ(linesReading(run.out, "alive"), calls) << lines << run.out;
        EXPECT_THAT(run.err, Not(HasSubstr("internal error"))) << lines;
    }
}

TEST(EveryCommand, WithoutACircuit) {
    expectEveryCommandSurvives("");
}

TEST(EveryCommand, BeforeAnyRun) {
    expectEveryCommandSurvives("source rc.cir\n");
}

TEST(EveryCommand, AfterARun) {
    expectEveryCommandSurvives("source rc.cir\nrun\n");
}

TEST(EveryCommand, DuringAPause) {
    expectEveryCommandSurvives("source rc.cir\nstop after 5\ntran 10u 2m\n");
}

TEST(EveryCommand, AfterAFailedRun) {
    expectEveryCommandSurvives("source bad.cir\nop\n");
}

}  // namespace
}  // namespace zarel::test
