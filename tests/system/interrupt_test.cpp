// The program under interrupts and long sessions: an interrupt in any analysis leaves a prompt that works, and many
// rounds of changing, running and clearing a circuit leave the process no larger.
#include <gmock/gmock.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "support/files.h"
#include "support/program.h"
#include "system/sample_decks.h"
#include "util/format.h"

namespace zarel::test {
namespace {

// A ladder of RC sections that keeps every analysis busy for a while.
std::string busyDeck() {
    std::string deck = "Busy ladder\nv1 n0 0 dc 1 ac 1 distof1 0.1 sin(0 1 1meg)\n";
    constexpr int sections = 400;
    for (int i = 1; i <= sections; ++i) {
        deck += txt_format("r%d n%d n%d 1k\nc%d n%d 0 1n\nd%d n%d 0 dm\n", i, i - 1, i, i, i, i, i);
    }
    return deck + ".model dm d is=1e-20\n.end\n";
}

// A distortion analysis does not stop for an interrupt: its sweep is kept short, so that the prompt comes back soon.
TEST(Interrupt, LeavesAWorkingPromptInEveryAnalysis) {
    writeFile("busy.cir", busyDeck());
    const std::string analyses[]{
        "op",
        "dc v1 0 1 1e-5",
        "ac dec 10000 1 1g",
        "tran 1n 10m",
        "noise v(n400) v1 dec 10000 1 1g",
        "disto dec 10 1 1g",
        "pz n0 0 n400 0 vol pz",
        "tf v(n400) v1",
    };
    for (const std::string& analysis : analyses) {
        SCOPED_TRACE(analysis);
        Terminal terminal({"busy.cir"});
        terminal.waitFor(" -> ");
        terminal.type(analysis + "\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        terminal.type("\003");
        // The terminal throws away what was typed before the interrupt: the next line waits for the prompt. Whether
        // the analysis had ended by then or not, the interrupt is reported.
        terminal.waitFor("nterrupt");
        terminal.waitFor(" -> ");
        // The braces keep the echo of the typed line from being taken for the answer.
        terminal.type("echo {al,ok}ive\n");
        terminal.waitFor("alive okive\n");
        terminal.type("echo {ag,ok}ain\n");
        terminal.waitFor("again okain\n");
    }
}

// The resident size of the program, in kB, after each of a number of rounds.
TEST(Rounds, OfAlterRunDestroyAndResetDoNotGrowTheProcess) {
    writeFile("filter.cir", lowPass + ".end\n");
    const std::string round = "alter r1 = 2k\nop\nac dec 10 1 1k\ndestroy all\nreset\n";
    const std::string size = "shell 'grep VmRSS /proc/$PPID/status'\n";
    const std::string lines =
        "source filter.cir\nrepeat 100\n" + round + "end\n" + size + "repeat 1000\n" + round + "end\n" + size;
    // The address sanitizer would otherwise hold on to freed memory for a while.
    const ProgramRun run = runZarel({}, lines, {"ASAN_OPTIONS=quarantine_size_mb=0:thread_local_quarantine_size_kb=0"});
    std::vector<long> sizes;
    std::istringstream output(run.out);
    for (std::string line; std::getline(output, line);) {
        if (line.starts_with("VmRSS:")) sizes.push_back(std::stol(line.substr(6)));
    }
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(sizes.size(), 2U) << run.out << run.err;
    EXPECT_LT(sizes[1] - sizes[0], 256) << "kB after 100 rounds: " << sizes[0] << ", after 1100: " << sizes[1];
}

}  // namespace
}  // namespace zarel::test
