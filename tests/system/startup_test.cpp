// The command line, the start-up files, the run modes and the ways in which the program ends.
#include <gmock/gmock.h>

#include "support/files.h"
#include "support/program.h"

namespace zarel::test {
namespace {

using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// The first line is the deck's title, which the tests meet again in the quit warning and in the
// server's output. With 3 V at the input, out is 3 * 2k / (1k + 2k) = 2, the number that the other
// checks look for.
const std::string divider = "divider\nv1 in 0 3\nr1 in out 1k\nr2 out 0 2k\n";
// The sweep starts and stops at 3, so it has a single point and one printed result.
const std::string sweep = ".dc v1 3 3 1\n.print dc v(out)\n";

TEST(StartUp, PipedSessionReadsLikeATypedOne) {
    const ProgramRun run = runZarel({}, "echo a\n\necho b");
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, StartsWith("\nZarel+ ver 0.4"));
    // The blank line does not advance the prompt's number, the last command runs although no
    // newline ends it, and the end of input is echoed as if quit had been typed.
    EXPECT_THAT(run.out, EndsWith("\nZarel 1 -> echo a\na\nZarel 2 -> \nZarel 2 -> echo b\nb\nZarel 3 -> quit\n"
                                  "Zarel+ 0.4 done\n"));
    EXPECT_EQ(run.err, "");
}

TEST(StartUp, EndOfInputAlwaysEndsTheProgram) {
    // Each input ends in a state that might swallow the end of input: nothing at all, ignoreeof
    // set, an open block, a command without arguments, and a new plot that holds a vector.
    for (const char* lines : {"", "set ignoreeof\n", "while 1\necho never\n", "print\n", "setplot new\nlet x = 1\n"}) {
        const ProgramRun run = runZarel({}, lines);
        EXPECT_EQ(run.status, 0) << lines;
        EXPECT_THAT(run.out, EndsWith("Zarel+ 0.4 done\n")) << lines;
    }
}

TEST(StartUp, PipedListingIsNotPaged) {
    // Two lists of ten make 100 names, x00 to x99, which is more than an ordinary screen holds.
    // The last echo shows that the next line is still read as a command and not as an answer to a
    // pager.
    const std::string out =
        outputOf("foreach n {0,1,2,3,4,5,6,7,8,9}{0,1,2,3,4,5,6,7,8,9}\nset x$n\nend\nset\necho on");
    EXPECT_THAT(out, AllOf(HasSubstr("  x00\n"), EndsWith("  x99\non\n"), Not(HasSubstr("hit return"))));
}

TEST(StartUp, QuitAsksAboutUnfinishedWork) {
    writeFile("deck", divider);
    // The run has three points (0, 1 and 2) but is stopped after the first, so it is both
    // unfinished and unsaved, and quit has to mention both. After "no" the session goes on, which
    // the final echo proves.
    const std::string out = outputOf("stop after 1\ndc v1 0 2 1 >& log\nquit\nno\necho on", {"deck"});
    EXPECT_THAT(out, HasSubstr("Warning: the following simulation is still in progress:\n\tdivider\n"
                               "and the following plot hasn't been saved:\n"
                               "dc1\tdivider, DC transfer characteristic\n"
                               "\nAre you sure you want to quit (yes)? no\non\n"));
    // With noaskquit set, the same unsaved work raises no question, and the echo after quit is not
    // reached.
    EXPECT_THAT(runZarel({"deck"}, "op\nset noaskquit\nquit\necho on").out, EndsWith("-> quit\nZarel+ 0.4 done\n"));
}

TEST(StartUp, ExitStatuses) {
    writeFile("good", divider + sweep);
    // This deck has an analysis but asks for no output, which batch mode treats as an error.
    writeFile("silent", divider + ".dc v1 3 3 1\n");
    // The control block ends the program itself, before batch mode can miss the output lines that
    // this deck lacks too.
    writeFile("quits", divider + ".control\nop\nquit\n.endc\n");
    // A missing deck gives the same message with and without -b, but only batch mode turns it into
    // status 1. /dev/full can be opened and then refuses what is written, so that case tests a
    // failure of writing, unlike "no/such", which fails on opening.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string error;
    } cases[] = {
        {{"-Batch", "-", "-i", "-q", "good"}, 0, ""},
        {{"-b", "quits"}, 0, ""},
        {{"-b", "silent"}, 1, "Note: No \".plot\", \".print\", or \".fourier\" lines; no simulations run\n"},
        {{"-b", "good", "missing"}, 1, "missing: No such file or directory\n"},
        {{"missing"}, 0, "missing: No such file or directory\n"},
        {{"-s", "good"}, 1, "Error: no circuit loaded!\n"},
        {{"-x"}, 1, "Error: bad option -x\nUsage: Zarel+ [-] [-b]"},
        {{"-t"}, 1, "Usage: Zarel+ "},
        {{"-o"}, 1, "Usage: zarel "},
        {{"-o", "no/such"}, 1, "no/such: No such file or directory\n"},
        {{"-b", "good", "-o", "/dev/full"}, 1, "standard output: "},
    };
    for (const auto& [args, status, error] : cases) {
        const ProgramRun run = runZarel(args);
        EXPECT_EQ(run.status, status) << testing::PrintToString(args);
        EXPECT_THAT(run.err, StartsWith(error));
        // StartsWith accepts any text when the expected error is empty, so this check is what
        // demands silence from the cases without an error.
        EXPECT_EQ(run.err.empty(), error.empty()) << run.err;
    }
}

TEST(StartUp, BatchAndServerResultsGoWhereTheyAreSent) {
    // The deck comes from standard input here. With -o the listing goes to the report, and nothing
    // may be left on standard output.
    EXPECT_EQ(runZarel({"-b", "-o", "report"}, divider + sweep).out, "");
    EXPECT_THAT(readFile("report"), HasSubstr("2.000000e+00"));

    EXPECT_EQ(runZarel({"-b", "-r", "named.raw"}, divider + sweep).status, 0);
    // Without a name after it, -r writes to rawzarel.raw, which the loop below loads along with
    // the named file.
    EXPECT_EQ(runZarel({"-b", "-r"}, divider + sweep).status, 0);
    for (const std::string file : {"named.raw", "rawzarel.raw"}) {
        // What load prints goes to the log, so that the output is the value of out alone.
        EXPECT_EQ(outputOf("load " + file + " > log\necho $&out"), "2\n");
    }

    const ProgramRun server = runZarel({"-s"}, divider + sweep);
    EXPECT_EQ(server.status, 0);
    EXPECT_THAT(server.out, StartsWith("Title: divider\n"));
}

TEST(StartUp, DecksAreJoinedWithoutATemporaryFile) {
    // There is no newline at the end of this deck. If the two were joined byte by byte, its last
    // line would become "r1 in out 1kr2 out 0 2k" and the divider would be lost.
    writeFile("first", "divider\nv1 in 0 3\nr1 in out 1k");
    writeFile("second", "r2 out 0 2k\n");
    // This file has a name that a temporary file might take, so its contents must survive the run.
    writeFile("zr0.tmp", "mine");
    EXPECT_EQ(outputOf("op\necho $&out", {"first", "second"}), "2\n");
    EXPECT_EQ(readFile("zr0.tmp"), "mine");
}

TEST(StartUp, ScriptsAndNews) {
    std::filesystem::create_directories("library/scripts");
    writeFile("library/scripts/zrinit", "* comment\necho system\n");
    writeFile("library/news", "fresh news\n");
    writeFile("zarel.rc", "echo user $?term\n");

    // The order is the system script, the user's script, the banner and then the news. The user's
    // script still finds term unset (0) although -t is given, while the first prompt sees "vt".
    EXPECT_THAT(runZarel({"-t", "vt"}, "echo $term", {"ZAREL_LIB_DIR=library"}).out,
                AllOf(StartsWith("system\nuser 0\n\nZarel+"), HasSubstr("fresh news\nZarel 1 -> echo $term\nvt\n")));
    // With -n the banner follows the system script directly, so zarel.rc was not run. The search
    // goes past "none", which does not exist, to the next directory in the list.
    EXPECT_THAT(runZarel({"-n"}, "echo $sourcepath", {"ZAREL_SCRIPTS=none library/scripts"}).out,
                AllOf(StartsWith("system\n\nZarel+"), HasSubstr("\n. none library/scripts\n")));
    EXPECT_EQ(runZarel({}, "", {"ZAREL_SCRIPTS=none"}).err, "Note: can't find init file.\n");
}

TEST(StartUp, ResourceReports) {
    writeFile("deck", divider);
    EXPECT_THAT(outputOf("rusage"),
                testing::MatchesRegex("elapsed time since last call: [0-9]+\\.[0-9]{3} seconds.\n\n"
                                      "Total elapsed time: [0-9]+\\.[0-9]{3} seconds.\n\n"
                                      "Current dynamic memory usage = 0,\nDynamic memory limit = 0.\n"));
    const std::string iterations = outputOf("op\nrusage totiter", {"deck"});
    // The pattern demands one line with a count that does not start with 0, so a counter that was
    // never raised fails.
    EXPECT_THAT(iterations, testing::MatchesRegex("[^\n]+ = [1-9][0-9]*\n"));
    // This is a second run of the program, so the check also relies on the same deck taking the
    // same number of iterations each time.
    EXPECT_THAT(outputOf("op\nrusage all", {"deck"}), HasSubstr(iterations));
    EXPECT_EQ(runCommands("rusage xyz").err,
              "Note: no resource usage information for 'xyz',\n\tor no active circuit available\n");
}

}  // namespace
}  // namespace zarel::test
