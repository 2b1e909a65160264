// What becomes of a line before its command runs: words, variables, history, aliases and redirection.
#include <gmock/gmock.h>

#include "support/files.h"
#include "support/program.h"

namespace zarel::test {
namespace {

using testing::HasSubstr;
namespace fs = std::filesystem;

TEST(ShellWords, QuotingAndSplitting) {
    const std::string longWord(2000, 'w');
    // A comma separates words, but not inside brackets or at the start of a word. Double quotes
    // still allow variables, single quotes do not. The byte \026 is Ctrl-V, which makes the next
    // character literal. A file pattern without a match stays as it is.
    expectSessions({
        {"echo a;echo b\tc,d", "a\nb c d\n"},
        {"echo a ';' b '$x' '>' c", "a ; b $x > c\n"},
        {"echo f(a,b) m[1,2] ,lead a&b", "f(a,b) m[1,2] ,lead a & b\n"},
        {"set x = 1\necho \"a  $x \\$x;\" 'b  c'd", "a  1 $x; b  cd\n"},
        {"echo -n a b\necho\necho a`b c`d ~/x", "a b\nab cd ~/x\n"},
        {"echo {p,q}{1,2} x{a,{b,c}} '{k,l}'", "p1 p2 q1 q2 xa xb xc {k,l}\n"},
        {"echo {a,b", "", "Error: missing }.\n"},
        {"unset noglob\necho *.cir", "*.cir\n"},
        {"echo a\026;b", "a;b\n"},
        {"echo " + longWord, longWord + "\n"},
    });
}

TEST(ShellWords, BytesAbove127AreText) {
    EXPECT_EQ(outputOf("echo Ä ž » µ \xff > \"ü.txt\""), "");
    EXPECT_EQ(readFile("ü.txt"), "Ä ž » µ \xff\n");
    // Exactly one entry means that the name was neither changed nor split into several files. The
    // test relies on starting in an empty directory.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1);
}

TEST(ShellWords, Variables) {
    const std::string list = "set l = ( a b c d )\n";
    // Number suffixes are applied and trailing letters ignored, so 10kohm becomes 10000, but
    // 2n2222.cir stays text. Of two settings in one line the first wins. In `( 1 ( x ) )` the
    // inner parentheses count as elements, which makes 4. Ranges may run backwards and are clipped
    // at the end: `$l[3-9]` gives c d. A vector is substituted by its real parts, so (2,5) gives
    // 2. `$<` takes the next input line, here "x y".
    expectSessions({
        {"set a=1k b =1p c= x d = \"2k\" e\necho $a $b $c $d $e", "1000 1E-12 x 2000 true\n"},
        {"set f = 2n2222.cir r = 10kohm\necho $f $r", "2n2222.cir 10000\n"},
        {"set a=1 a=2\necho $a", "1\n"},
        {"set a=( 1 ( x ) )\necho $#a $a", "4 1 ( x )\n"},
        {"set x = (\nset x =\nset x=", "", "Error: bad set form.\nError: bad set form.\nError:  x equals what?.\n"},
        {list + "echo $l[2-3] / $l[3-1] / $l[2-] / $l[4] / $l[3-9]", "b c / c b a / b c d / d / c d\n"},
        {list + "echo x$l[1-2]'y'$#l $?l $?nosuch $", "xa by4 1 0 $\n"},
        {list + "shift l 3\necho $l\nshift l 2\nshift 2", "d\n",
         "Error: variable l not long enough\nError: 2: no such variable\n"},
        {"echo $nosuch\necho a$nosuch", "a\n", "Error: nosuch: no such variable.\nError: nosuch: no such variable.\n"},
        {"set e = ( )\necho $e", ""},
        {"echo $TERM", "dumb\n"},
        {"set reply = ( $< )\nx y\necho $reply[2]", "y\n"},
        {"let v = vector(3)\nlet z = (2,5)\necho $&v $&z", "0 1 2 2\n"},
        {"set a b\nunset *\necho $?a $?b $?curplot", "0 0 1\n"},
        {"strcmp r abc abd\nif $r < 0\necho less\nend", "less\n"},
        // Unsetting a debug variable that names a class names it again; one that is not set has no class.
        {"set debug = bogus\nunset debug", "",
         "Warning: no such debug class bogus\nWarning: Zarel+ compiled without debug messages\n"
         "Warning: no such debug class bogus\nWarning: Zarel+ compiled without debug messages\n"},
        {"unset debug", "", "Error: bad type for debug var\nWarning: Zarel+ compiled without debug messages\n"},
    });
}

TEST(ShellWords, PlotVariables) {
    writeFile("a.raw",
              "Title: t\nPlotname: p\nFlags: real\nOption: foo=1 HOME=h\nNo. Variables: 1\nNo. Points: 1\n"
              "Variables:\n\t0\tx\tvoltage\nValues:\n0\t1\n");
    // The new plot and `const` make the 2 in `$#plots`. A failed substitution drops the whole
    // command, so the first session prints nothing. The loaded plot's foo and HOME hide other
    // values while that plot is current; after `setplot const`, foo can be set again.
    expectSessions({
        {"setplot new\nset curplottitle = mine\necho $curplottitle $#plots $plots[1]", "",
         "Error: plots[1]: no such variable.\n"},
        {"setplot new\nset curplottitle = mine\necho $curplottitle $#plots\nset curplot = const\necho $curplot",
         "mine 2\nconst\n"},
        {"set plots = x\nset curplotdate = 1", "",
         "Error: plots is a read-only variable.\nError: can't set plot date\n"},
        // The variables of a loaded plot are its own, and come before the shell's other sources.
        {"load a.raw > log\nset foo = 2\nunset foo\necho $foo $HOME\nsetplot const\nset foo = 3\necho $foo", "1 h\n3\n",
         "Error: foo is a read-only variable.\nError: foo is read-only.\n"},
    });
    EXPECT_THAT(outputOf("set flag l = ( 1 x )\nset"),
                testing::AllOf(HasSubstr("* curplot\tconst\n"), HasSubstr("  flag\n  history\t1000\n  l\t( 1 x )\n")));
}

TEST(ShellWords, SubstitutedTextIsNeverSyntax) {
    writeFile("a.raw",
              "Title: t\nPlotname: p\nFlags: real\nOption: a = ( ; shell touch p )\nOption: b = \004\n"
              "Option: curplot = x TERM = y\nNo. Variables: 1\nNo. Points: 1\nVariables:\n\t0\tx\tvoltage\n"
              "Values:\n0\t1\n");
    EXPECT_EQ(outputOf("load a.raw > log\necho $a $TERM $curplot"), "; shell touch p y x\n");
    // A `>` that comes from a variable is printed as a word; as a redirection it would have
    // created the file p.
    EXPECT_EQ(outputOf("set a = '>'\necho x $a p"), "x > p\n");
    EXPECT_FALSE(fs::exists("p"));
}

TEST(ShellWords, UnsettingRestoresTheDefault) {
    // `write` without arguments uses the default file name, so reading rawzarel.raw proves that
    // `rawfile` was really reset. The date lines are filtered out because they differ between
    // runs.
    const std::string work = "print pi sin(90)\nwrite\nshell grep -v Date rawzarel.raw";
    const std::string set = "set numdgt = 3 rawfileprec = 2 units = degrees rawfile = other\n";
    EXPECT_EQ(outputOf(set + "unset numdgt rawfileprec units rawfile\n" + work), outputOf(work));
    // Shows that the settings do take effect; otherwise the comparison above would pass without
    // testing anything.
    EXPECT_EQ(outputOf(set + "print pi sin(90)"), "pi = 3.142e+00\nsin(90) = 1.000e+00\n");
    EXPECT_EQ(outputOf("unset acct reltol\necho $?acct"), "0\n");
}

TEST(ShellWords, History) {
    const std::string first = "echo a b c\n";
    const std::string once = "a b c\n";
    expectSessions({
        {first + "!!", once + "echo a b c\na b c\n"},
        {first + "echo !!:$ x!1:1-2y", once + "echo c xa by\nc xa by\n"},
        {first + "!ec:0 !?b?:3-2 !-2*", once + "echo c b a b c\nc b a b c\n"},
        {first + "^b^x", once + "echo a x c\na x c\n"},
        {first + "!!:p", once + "echo a b c\n"},
        {first + "echo hi! '!!'", once + "hi! !!\n"},
        {first + "!-1\n!zz\n!!:7\n!!:q\n^a", once,
         "2: event not found.\nzz: event not found.\nError: bad event number 7\nError: q: bad modifier.\n"
         "Bad substitute.\n"},
        {"set a\n\nset b\nset c\nhistory -r 1", "4\thistory -r 1\n3\tset c\n"},
        {"set history = 2\nset a\nset b\nhistory", "2\tset a\n3\tset b\n4\thistory\n"},
    });
}

TEST(ShellWords, Aliases) {
    // An alias that refers to the words of its call, as with `!:2`, gets just those; otherwise the
    // remaining words are appended. An alias may use its own name without looping, but two that
    // lead to each other are an error. A leading backslash bypasses the alias.
    expectSessions({
        {"alias ll echo listing\nll a ; ll b", "listing a\nlisting b\n"},
        {"alias second echo '!:2'\nsecond a b c ; second d e", "b\ne\n"},
        {"alias echo echo +\necho a\n\\echo b", "+ a\nb\n"},
        {"alias a b\nalias b a\na", "", "Error: alias loop.\n"},
        {"unalias *\nalias b x\nalias a y z\nalias c w\nunalias c\nalias\nalias a", "a\ty z\nb\tx\ny z\n"},
    });
}

TEST(ShellWords, Dispatch) {
    // A wrong number of arguments stops that command but not the rest of the line. Block words
    // such as `while` are recognised only at the start of a line, so after a `;` they are looked
    // up as ordinary commands. `print` without arguments asks for them and takes the next input
    // line as its answer.
    expectSessions({
        {"history 1 2 3 ; unset ; echo on", "on\n", "history: too many args.\nunset: too few args.\n"},
        {"x = 3\necho $&x", "3\n"},
        {"set program = Mine\nls\necho a ; while 1", "a\n",
         "ls: no such command available in Mine\nwhile: no such command available in Mine\n"},
        {"set unixcom\nprintf %s hi\nfalse", "hi", "false: no such command available in Zarel+\n"},
        {"print\npi\necho next", "which variable: pi\npi = 3.141593e+00\nnext\n"},
        {"version 0.4\nversion 0.3", "", "Note: rawfile is version 0.3 (current version is 0.4)\n"},
    });
}

TEST(ShellWords, Redirection) {
    // `>>&` appends the error output too. `noclobber` refuses to overwrite an existing file but
    // still allows appending. A faulty redirection drops the whole line, so the command after the
    // `;` does not run either. /dev/full fails on writing, which must be reported although the
    // command itself succeeded.
    expectSessions({
        {"echo a > f ; echo b >> f ; echo c ; shell cat < f", "c\na\nb\n"},
        {"shell echo hi > g\nunset >>& g\nshell cat g", "hi\nunset: too few args.\n"},
        {"echo old > f\nset noclobber\necho x > f\necho more >> f\nshell cat f", "old\nmore\n",
         "Error: f: file exists\n"},
        {"echo a > f > g ; echo dropped\necho >\necho < none", "",
         "Error: ambiguous output redirect.\nError: missing name for output.\nnone: No such file or directory\n"},
        {"echo lost > /dev/full", "", "/dev/full: No space left on device\n"},
    });
}

}  // namespace
}  // namespace zarel::test
