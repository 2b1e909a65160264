// Control blocks and script files.
#include <gmock/gmock.h>

#include "support/files.h"
#include "support/program.h"

namespace zarel::test {
namespace {

// The first line serves as the title and is not run; the commands stand between `.control` and
// `.endc`. The test then runs the script by its file name.
void writeScript(const std::string& name, const std::string& lines) {
    writeFile(name, "a script\n.control\n" + lines + "\n.endc\n");
}

TEST(Scripts, LoopsAndBranches) {
    // A count of 2.9 is cut to 2 passes. `dowhile` tests its condition after the body, so it runs
    // once even for 0, while `while` does not run at all. A condition holds if any element is
    // nonzero, as in vector(2) = 0, 1, and an imaginary part alone is enough.
    expectSessions({
        // A repeat's passes are its own for life, so an inner one makes them in the outer loop's first pass.
        {"repeat 3\nrepeat 2.9\necho -n x\nend\nend", "xx"},
        {"let n = 1\nlet sum = 0\nwhile n <= 100\nsum = sum + n\nn = n + 1\nendwhile\necho $&sum", "5050\n"},
        {"dowhile 0\necho once\nend\nwhile 0\necho never\nend", "once\n"},
        {"set l = ( b c )\nforeach v a{1,2} $l\necho $v\nend", "a1\na2\nb\nc\n"},
        {"foreach n 1 2 3\nif $n >= 2\necho -n big\nelse\necho -n small\nend\nend", "smallbigbig"},
        {"if vector(2)\necho any\nend\nif (0,1)\necho complex\nend", "any\ncomplex\n"},
    });
}

TEST(Scripts, BreakContinueAndGoto) {
    // The jump is taken at b = 2, so each outer pass prints only its b = 1. The "/" after the
    // inner loop tells the forms apart: `break` reaches it in both outer passes, `break 2` ends
    // everything in the first, and `continue 2` goes on to a = 2 without printing it.
    const auto nested = [](const std::string& leave) {
        return "foreach a 1 2\nforeach b 1 2 3\nif $b = 2\n" + leave + "\nend\necho -n $a'.'$b'.'\nend\necho -n /\nend";
    };
    // `goto` can jump back, which makes a loop out of a label, or forward out of an endless
    // `repeat`. Its target may come from a variable.
    expectSessions({
        {"foreach n 1 2 3\nif $n = 2\ncontinue\nend\necho -n $n\nend", "13"},
        {"repeat\necho once\nbreak\nend", "once\n"},
        {"let n = 0\nlabel top\nn = n + 1\necho -n $&n\nif n < 3\ngoto top\nend\necho /", "123/\n"},
        {"set to = out\nbegin\nrepeat\ngoto $to\nend\necho skipped\nlabel out\necho left\nend", "left\n"},
    });
    EXPECT_EQ(outputOf(nested("break")), "1.1./2.1./");
    EXPECT_EQ(outputOf(nested("break 2")), "1.1.");
    EXPECT_EQ(outputOf(nested("continue 2")), "1.1.2.1.");
}

TEST(Scripts, Errors) {
    // A misplaced `else` is dropped and the block goes on without it: after the second one, `echo
    // b` still belongs to the first `else`. In a `repeat 2` the error is reported once, but the
    // warning comes in each of the two passes. A loop with a bad count or no condition skips its
    // body.
    expectSessions({
        {"end", "", "Error: no block to end.\nWarning: ignoring previous error\n"},
        {"if 0\nelse\necho a\nelse\necho b\nend", "a\nb\n",
         "Error: misplaced else.\nWarning: ignoring previous error\n"},
        {"repeat 2\nelse\necho x\nend", "x\nx\n",
         "Error: misplaced else.\nWarning: ignoring previous error\nWarning: ignoring previous error\n"},
        {"while 1\nbreak 2\nend", "", "Error: break not in loop or too many break levels given\n"},
        {"repeat 1\ncontinue 0\necho on\nend", "on\n", "Warning: continue 0 a no-op\n"},
        {"goto nowhere", "", "Error: label nowhere not found\n"},
        {"goto", "", "Error: missing label.\nWarning: ignoring previous error\n"},
        {"foreach\necho x\nend\nwhile\necho x\nend", "",
         "Error: missing foreach variable.\nError: missing while condition.\n"},
        {"repeat -1\necho x\nend\nrepeat few\necho x\nend", "",
         "Error: can't repeat a negative number of times\nError: bad repeat argument few\n"},
    });
}

// A repeat shows the passes it has left.
TEST(Scripts, DumpShowsTheStructure) {
    // `break 2` leaves both loops in the first pass of the `repeat`, so one of its 2 passes is
    // still unused and the dump shows `repeat 1`.
    EXPECT_EQ(
        outputOf("foreach v a b\nrepeat 2\nbreak 2\nend\nset x = $v\nend\ncdump"),
        "foreach v a b\n        repeat 1\n                break 2\n        end\n        set x = $v\nend\ncdump\n");
}

TEST(Scripts, GetTheirOwnArguments) {
    writeScript("inner", "echo inner $argc $1 $argv[2]");
    writeScript("outer", "inner 'a;b' ')'\nshift\necho outer $argc $argv");
    // Quoted arguments reach the inner script whole, even with a `;` or a lone `)`. The inner call
    // must not disturb the outer script's arguments. `shift` shortens argv to "y z" but leaves
    // argc at 3, and both variables are gone once the scripts have ended.
    EXPECT_EQ(outputOf("outer x y z\necho $?argc $?argv"), "inner 2 a;b )\nouter 3 y z\n0 0\n");
}

TEST(Scripts, InheritTheirRedirection) {
    // A redirection on a line of the script takes precedence, so b goes to other. The program
    // started by `shell` must write to the script's output as well, and in the right order between
    // a and d.
    writeScript("three", "echo a\necho b > other\nshell echo c\necho d");
    EXPECT_EQ(outputOf("three > out\necho after"), "after\n");
    EXPECT_EQ(readFile("out"), "a\nc\nd\n");
}

TEST(Scripts, ThatGoWrongLeaveTheShellUsable) {
    writeScript("again", "again\necho never");
    writeScript("open", "while 1\necho never");
    std::filesystem::create_directory("folder");
    // Endless recursion is cut off at 256 levels. Afterwards the arguments and the redirection
    // must be undone at every level: `$?argv` gives 0, and that 0 appears in the normal output and
    // not in out. A directory is not taken for a script.
    expectSessions({
        {"again x > out\necho $?argv", "0\n", "Error: stack overflow -- max depth = 256\n"},
        {"label top\nagain\ncdump", "label top\nagain\ncdump\n", "Error: stack overflow -- max depth = 256\n"},
        {"open\necho on", "on\n", "Warning: EOF before block terminated\n"},
        {"folder", "", "folder: no such command available in Zarel+\n"},
    });
    // In batch mode the same overflow must show in the exit status.
    EXPECT_EQ(runZarel({"-b", "again"}).status, 1);
}

}  // namespace
}  // namespace zarel::test
