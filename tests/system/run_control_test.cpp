// Runs at the prompt: options, breakpoints, pauses and what ends a paused run.
#include <gmock/gmock.h>

#include <cmath>

#include "support/files.h"
#include "system/sample_decks.h"

namespace zarel::test {
namespace {

using namespace testing;

// The run covers five time constants from an empty capacitor, so v(2) follows 1 - exp(-t / 1 ms)
// and ends near 0.993.
const std::string charging = lowPass + ".tran 10u 5m uic\n";
const std::string paused = "doAnalyses: Pause requested\n\n";

// Makes a reference run of the same deck in batch mode and compares the given file with it. This
// also rewrites deck.cir, with the charging deck.
void expectUnbrokenRun(const std::string& file) {
    runBatch(charging, {"-r", "unbroken.raw"});
    const std::vector<double> time = rawVector(file, "time");
    const std::vector<double> voltage = rawVector(file, "v(2)");
    // Pointwise also requires equal lengths, so a lost or repeated point around a pause fails here
    // even if the remaining values are right.
    EXPECT_THAT(voltage, Pointwise(DoubleNear(1e-9), rawVector("unbroken.raw", "v(2)")));
    // Without a minimum length, two empty vectors would pass every check.
    ASSERT_THAT(time, SizeIs(Gt(50)));
    // The bound is much wider than the 1e-9 above because this compares with the exact curve and
    // so includes the error of the numerical integration.
    for (std::size_t i = 0; i < time.size(); ++i) EXPECT_NEAR(voltage[i], 1 - std::exp(-time[i] / 1e-3), 2e-3);
}

TEST(Runs, PauseAtTheFirstPointThatMeetsAConditionAndGoOn) {
    const ProgramRun run =
        runWithDeck(charging, "stop when v(2) >= 0.5\nrun\nwrite paused.raw\ndelete all\nresume\nwrite all.raw\n");
    EXPECT_EQ(run.err, "1 : condition met: stop  when v(2) >= 0.5\n" + paused + "run simulation interrupted\n");
    // The last point written must be the one that met the condition, and all points before it must
    // lie below the threshold. Together these prove that the run stopped at the first such point.
    std::vector<double> voltage = rawVector("paused.raw", "v(2)");
    ASSERT_THAT(voltage, Not(IsEmpty()));
    EXPECT_GE(voltage.back(), 0.5);
    voltage.pop_back();
    EXPECT_THAT(voltage, Each(Lt(0.5)));
    // The exact curve reaches 0.5 at 1 ms * ln 2 = 0.693 ms; the upper bound leaves room for the
    // time step that crosses it.
    EXPECT_THAT(rawVector("paused.raw", "time").back(), AllOf(Gt(0.69e-3), Lt(0.80e-3)));
    expectUnbrokenRun("all.raw");
}

TEST(Runs, ResumeIntoTheirRawFile) {
    // The breakpoint is not deleted before `resume`, so it must not fire again for the points
    // after the twentieth.
    runWithDeck(charging, "set filetype = binary\nstop after 20\nrun f.raw\nresume\n");
    EXPECT_THAT(readFile("f.raw"), HasSubstr("\nBinary:\n"));
    expectUnbrokenRun("f.raw");
}

TEST(Runs, LeaveACompleteRawFileHoweverTheyAreGivenUp) {
    // The paused run is given up by the end of the session, by a reset, by another analysis and by
    // loading a deck. Each time the file must be readable with exactly the 20 points made so far.
    for (const std::string ending : {"", "reset\n", "op\n", "source deck.cir\nop\n"}) {
        runWithDeck(charging, "stop after 20\nrun f.raw\n" + ending);
        EXPECT_THAT(rawVector("f.raw", "time"), SizeIs(20)) << ending;
    }
    // Running again into the same file must replace the 20 points, not add to them.
    runWithDeck(charging, "stop after 20\nrun f.raw\ndelete 1\nrun f.raw\n");
    expectUnbrokenRun("f.raw");
}

TEST(Runs, AreSteeredByCommands) {
    const std::string firstPause = "1 : condition met: stop  after 2\n" + paused + "run simulation interrupted\n";
    const std::string start = "stop after 2\nrun\n";
    const std::string idle = "Current circuit: Low pass\nNo run in progress.\n";
    // The first session counts 2 points from the breakpoint, 1 from `step` and 3 from `step 3`,
    // hence 6. After `destroy`, `resume` has nothing to go on with and starts a run, with a note.
    // After a run whose file can't be opened there is no such note: the paused run was kept and
    // goes on. `stop after 3 when v(2) > 0.5` needs both conditions at the third point, where the
    // voltage is still far too low, so it never pauses.
    expectDeckSessions(
        charging, {
                      {start + "step\nstep 3\nstate\n",
                       "Current circuit: Low pass\nType of run: Transient Analysis\nNumber of points so far: 6\n"
                       "(That's all this command does so far)\n",
                       firstPause + paused + "simulation interrupted\nStopped after 3 steps.\n" + paused +
                           "simulation interrupted\n"},
                      {start + "resume\nstate\n", idle, firstPause},
                      {start + "reset\nstate\n", idle, firstPause},
                      {start + "destroy tran1\nstate\ndelete 1\nresume\n", idle, firstPause + "Note: run starting\n"},
                      {start + "run absent/f\nresume\n", "", firstPause + "absent/f: No such file or directory\n"},
                      {start + "source deck.cir\nop\n", "\nCircuit: Low pass\n\n",
                       firstPause + "Warning: losing old state for circuit 'Low pass'\n"},
                      // A breakpoint at the last point of one run does not pause the next.
                      {"stop after 1\nop\ndelete 1\nrun\nstate\n", idle, "1 : condition met: stop  after 1\n"},
                      {"stop after 3 when v(2) > 0.5\nrun\nstate\n", idle},
                      {"stop when v(9) > 0\nop\n", "", "Error: v(9): no such node\n"},
                      {"sens\n", "", "Warning: Sensitivity unsupported.\n\nsens simulation(s) aborted\n"},
                      {"set filetype = odd\nop\n", "", "Warning: strange file type \"odd\" (using \"ascii\")\n"},
                  });
}

TEST(Runs, PauseAtAnInterrupt) {
    writeFile("deck.cir", lowPass);
    Terminal terminal({"deck.cir"});
    // With steps of at most 1 ns, 100 s would take some 1e11 points, so the run can't finish
    // before it is interrupted. The unknown node is there for its error message, which appears
    // once the condition is checked during the run.
    terminal.type("stop when v(9) > 0 after 1\ntran 1n 100 0 1n\n");
    terminal.waitFor("no such node");  // the run is under way
    // This is Ctrl-C. Typed any earlier, it could reach the prompt instead of the run.
    terminal.type("\003");
    terminal.waitFor("tran simulation interrupted");
    terminal.type("step 2\n");
    terminal.waitFor("Stopped after 2 steps.");
}

TEST(Runs, KeepOnlyWhatIsSaved) {
    // The sweep has the two points 0 V and 8 V, and 8 V over 3k + 1k gives the 2 mA expected in
    // r1. v(1) was not saved, so printing it must fail.
    const ProgramRun run = runWithDeck(divider, "save v(2) @r1[i] @totiter\ndc v1 0 8 8\nwrite f.raw\nprint v(1)\n");
    EXPECT_THAT(rawVector("f.raw", "@r1[i]"), ElementsAre(0, DoubleEq(2e-3)));
    EXPECT_THAT(rawVector("f.raw", "@totiter"), Each(Gt(0)));
    EXPECT_THAT(run.err, HasSubstr("no such vector v(1)"));
}

TEST(RunControl, ListsAndDeletesItsEntries) {
    const std::string badSyntax = "Syntax error parsing breakpoint specification.\n";
    // Numbers are given per entry and not reused: `trace a all` takes 1 and 2, `iplot a b` 3 and
    // 4, `save` 5 and `stop` 6. Deleting 1 and 6 therefore leaves 2, 4 and 5, and the unknown 9 is
    // passed over silently. A `stop` with bad syntax takes no number, so the `save` after three of
    // them is entry 1.
    expectSessions({
        {"stop when a >= 1k when 2 <=b\nstop when a <> b after 7\nstop when a lt 1 when a = 2\nstatus\n",
         "1    stop when a >= 1000 when 2 <= b\n2    stop when a <> b after 7\n3    stop when a < 1 when a = 2\n"},
        {"stop after 1x\nstop when a ? b\nstop when a >\nstop\nsave all\nstatus\n", "1    save all\n",
         badSyntax + badSyntax + badSyntax},
        {"trace a all\niplot a b\nsave \"c\"\nstop after 1\ndelete 1 x 9 6\nstatus\n",
         "2    trace all\n4    iplot b a\n5    save c\n", "Error: x isn't a number.\n"},
        {"save a\ndelete\ndelete all\ndelete\n", "", "Error: no debugs in effect\n"},
        {"op\nwhere\nreset\n", "",
         "Error: there aren't any circuits loaded.\nError: no circuit loaded.\nError: there is no circuit loaded.\n"},
    });
}

TEST(Options, ReachTheRunsThatTheyAreMeantFor) {
    struct Case {
        std::string cards;
        std::string lines;
        double voltage;
    };
    // Every analysis command runs in a new task with the engine's defaults; `set` reaches the task that is current.
    const Case cases[] = {
        {"", "op", 1},
        {"", "set temp = 127\nrun", 2},
        {"", "set temp = 127\nop", 1},
        {"", "set temp = 127\nop\nrun", 2},
        {"", "op\nset temp = 127\nrun", 1},
        {"", "op\nset temp = 127\nrun\nset temp = 227\nop\nrun", 3},
        {"", "set temp = 127\nunset temp\nrun", 1},
        {"", "set temp = 127\nop\nunset temp\nrun", 2},
        {"", "set temp = 127\nreset\nrun", 1},
        {"", "set temp = 127\nsource deck.cir\nrun", 1},
        {".options temp=127\n", "op", 1},
        {".options temp=127\n", "op\nrun", 2},
        {".options temp=127\n", "set temp = 227\nreset\nrun", 2},
        {".options temp=127 tnom=-73\n", "unset temp\nrun", 2},
        {".options temp=127 temp=227\n.OPT TEMP=327 unheard=1\n", "run", 2},
    };
    for (const auto& [cards, lines, voltage] : cases) {
        const ProgramRun run = runWithDeck(thermometer + cards + ".op\n", lines + "\nprint v(1)\n");
        // The voltage is read back from printed, rounded text, so exact comparison works.
        EXPECT_THAT(printedValues(run.out), ElementsAre(voltage)) << cards << lines;
        EXPECT_EQ(run.err, "") << cards << lines;
    }
}

TEST(Options, AreChecked) {
    expectSessions({{"set reltol = 1m\necho $?reltol\n", "0\n",
                     "Simulation parameter \"reltol\" can't be set until\na circuit has been loaded.\n"}});
    // A fraction given for `keepopinfo` or `itl1` is accepted without a message. A `set` without a
    // value makes a boolean, which a real option such as gmin refuses; the earlier failure does
    // not prevent the proper setting that follows.
    expectDeckSessions(
        thermometer,
        {
            {"set itl5 = 1\nset limpts = 1\nset keepopinfo = 0.5\nset itl1 = 50.5\n", "",
             "Warning: option itl5 is currently unsupported.\nWarning: option limpts is obsolete.\n"},
            {"set gmin\nset gmin = 1n\necho $gmin\n", "1E-09\n",
             "Error: bad type given for option gmin --\n\ttype given was boolean, type expected was real.\n"
             "\t(Note that you must use an = to separate option name and value.)\n"},
            {"set noopiter = on\n", "",
             "Error: bad type given for option noopiter --\n\ttype given was string, type expected was flag.\n"},
            {"set method = euler\n", "", "setAnalysisParm(options): Unsupported integration method\n\n"},
        });
}

}  // namespace
}  // namespace zarel::test
