// What only a user at a terminal meets: line editing, ctrl-C, ctrl-D and the pager.
#include <gmock/gmock.h>

#include <algorithm>

#include "support/files.h"
#include "support/program.h"

namespace zarel::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// Types a line at the next prompt.
void enter(Terminal& terminal, const std::string& line) {
    terminal.waitFor(" -> ");
    terminal.type(line + '\n');
    // Waiting for the echoed newline passes over the typed text, so that a later wait for "back"
    // finds the command's output and not the command.
    terminal.waitFor("\n");
}

TEST(Terminal, InterruptAbandonsAScriptAndItsRedirection) {
    // The script's own output is redirected, so it reports to /dev/tty. The test thus knows that
    // the loop is about to run before it sends ctrl-C.
    writeFile("endless", "title\n.control\necho started > /dev/tty\nwhile 1\nset x\nend\n.endc\n");
    Terminal terminal;
    enter(terminal, "source endless > out");
    terminal.waitFor("started\n");
    terminal.type("\003");
    terminal.waitFor("Interrupt\n");
    // This output has to reach the terminal again. If the redirection outlived the script, the
    // wait below would fail and the file would not be empty at the end.
    enter(terminal, "echo {b,c}ack");
    terminal.waitFor("back cack\n");

    // At the prompt it drops the half-typed line and any open block.
    enter(terminal, "while 1");
    terminal.waitFor(" -> ");
    terminal.type("half");
    terminal.waitFor("half");
    terminal.type("\003");
    terminal.waitFor("Interrupt\nWarning: EOF before block terminated\n");
    terminal.waitFor(" -> ");
    terminal.type("\003");
    terminal.waitFor("Interrupt (ouch)\n");

    enter(terminal, "quit");
    EXPECT_EQ(terminal.finish(), 0);
    EXPECT_EQ(readFile("out"), "");
}

TEST(Terminal, LinesCanBeEditedAndRecalled) {
    // The C locale has no multi-byte characters, yet the µ in the line must come back whole.
    Terminal terminal({}, {"LC_ALL=C"});
    // The line is typed without its first letter, which is then put in at the start to make
    // "echo".
    enter(terminal, "cho {1,2}µ\001e");  // ctrl-A goes to the start
    terminal.waitFor("1µ 2µ\n");
    enter(terminal, "\020");  // ctrl-P recalls
    terminal.waitFor("1µ 2µ\n");

    enter(terminal, "set ignoreeof");
    terminal.waitFor(" -> ");
    // The same key on an empty line gives a hint while ignoreeof is set, and ends the session with
    // status 0 once it is unset.
    terminal.type("\004");
    terminal.waitFor("Use \"quit\" to quit.\n");
    enter(terminal, "unset ignoreeof");
    terminal.waitFor(" -> ");
    terminal.type("\004");
    EXPECT_EQ(terminal.finish(), 0);
}

TEST(Terminal, PagerStopsAfterEachScreenful) {
    const std::string question = "\t-- hit return for more, ? for help -- ";
    Terminal terminal;
    // The braces make 20 variables, a11 to a54, enough for more than two screens of ten lines.
    enter(terminal, "set height = 10 width = -5 a{1,2,3,4,5}{1,2,3,4}");

    enter(terminal, "set");
    EXPECT_EQ(std::ranges::count(terminal.waitFor(question), '\n'), 8);
    terminal.type("x\n");
    // The code of "x" is 120. A wrong answer only repeats the question and does not turn the page.
    EXPECT_THAT(terminal.waitFor(question), HasSubstr("Character 120 is no good"));
    terminal.type("\n");
    EXPECT_THAT(terminal.waitFor(question), testing::EndsWith("a44\n"));
    terminal.type("q\n");
    // The page before ended with a44, so a51 would be the next line if "q" did not drop the rest.
    EXPECT_THAT(terminal.waitFor("Zarel 3"), Not(HasSubstr("a51")));

    enter(terminal, "set");
    terminal.waitFor(question);
    // "c" prints the rest without another stop, as far as width near the end of the list.
    terminal.type("c\n");
    EXPECT_THAT(terminal.waitFor("width\t-5"), Not(HasSubstr(question)));

    enter(terminal, "set nomoremode ; set");
    EXPECT_THAT(terminal.waitFor("width\t-5"), Not(HasSubstr(question)));
}

}  // namespace
}  // namespace zarel::test
