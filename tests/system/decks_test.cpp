// Decks as text: loading, choosing, listing and editing them.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "support/files.h"
#include "system/sample_decks.h"

namespace zarel::test {
namespace {

using namespace testing;

// A resistor of 2k between a and b, with a continued line.
const std::string subcircuit = ".subckt pair a b\nr1 a\n+ mid 1k\nr2 mid b 1k\n.ends\n";

// An editor that notes its arguments, one to a line, and changes nothing.
std::string recordingEditor() {
    // The notes go beside the script, found from $0, and not into the current directory, because a
    // session may have changed directory before it calls the editor.
    writeFile("editor.sh", "printf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/arguments\"\n");
    // The path is absolute for the same reason, and naming sh means that the script needs no
    // execute permission.
    return "EDITOR=sh " + std::filesystem::absolute("editor.sh").string();
}

TEST(Source, SortsLinesIntoCardsAndCommands) {
    // A deck with nothing outside its control block runs its commands but makes no circuit, so the
    // listing that follows fails.
    writeFile("commands", "Title\n.control\nforeach i 1 2\necho $i\nend\n.endc\n");
    // Only a "*#" in the first column marks a command; with a blank before it the line stays a
    // comment. The .print line does not show up in the listing.
    writeFile("mixed",
              "Mixed\n*#echo first\n *#echo never\n.endc\n.CONTROL\n* never\n.control\nlisting e d\n.endc\n"
              "R1 1 0 1k\n.print op v(1)\n.op\n");
    // In this file the first line is run as a command and not taken as a title, and no .control is
    // needed before it.
    writeFile("my.zarel.rc", "echo first\n* never\n.control\n*#echo second\n.endc\n");
    writeFile("title", "Only a title\n");
    writeFile("rest", "r1 1 0 1k");
    expectSessions({
        {"source commands\nlisting\n", "1\n2\n", "Error: no circuit loaded.\n"},
        {"source mixed\n", "\nCircuit: Mixed\n\nfirst\nmixed\n *#echo never\n* never\nr1 1 0 1k\n.op\n.end\n",
         "Warning: misplaced .endc card\nWarning: redundant .control card\n"},
        {"source my.zarel.rc\n", "first\nsecond\n"},
        {"source title\n", "", "Warning: no lines in input\n"},
        {"source title rest rest\nlisting d\n",
         "\nCircuit: Only a title\n\nError on line 3 : r1 1 0 1k\n"
         "\tDevice already exists, existing one being used\nonly a title\nr1 1 0 1k\nr1 1 0 1k\n.end\n"},
        {"source title absent rest\nsource absent\n", "",
         "absent: No such file or directory\nabsent: No such file or directory\n"},
    });
}

// A "+" line that has nothing to continue is said when the deck loads, and again, once, when it is built anew.
TEST(Source, SaysThatALineContinuesNothing) {
    writeFile("continued", "Continued\n + 5\nr1 1 0 1k\n");
    const std::string said = "Error on line 2 :  + 5\n\tIllegal continuation line: ignored.\n";
    expectSessions({{"source continued\nreset\n", "\nCircuit: Continued\n\n" + said + said}});
}

TEST(Setcirc, ChoosesByNameOrNumberAndTakesTheDeviceNamesAlong) {
    writeFile("other", thermometer);
    // Loading prints the circuit's title, which the redirection keeps out of the output that is
    // compared.
    const std::string load = "source other > log\n";
    // The circuit loaded last is the current one and comes first in the menu, so the divider is
    // number 2.
    const std::string menu = "\tType the number of the desired circuit:\n\nCurrent\t1\tThermometer\n\t2\tDivider\n? ";
    const std::string state = "\nNo run in progress.\n";
    // Both decks have an r1, of 3000 in the divider and 1000 in the thermometer, so its value
    // tells whose device names are in use. A number beyond the menu, such as 3, leaves the current
    // circuit as it was.
    expectDeckSessions(divider, {
                                    {load + "setcirc div\nshow -v r* : resistance\n",
                                     "\tDivider\nr1:\n\tresistance = 3000\nr2:\n\tresistance = 1000\n"},
                                    {load + "show -v r* : resistance\n", "r1:\n\tresistance = 1000\n"},
                                    {load + "setcirc\n2\nstate\n", menu + "2\nCurrent circuit: Divider" + state},
                                    {load + "setcirc\n3\nstate\n", menu + "3\nCurrent circuit: Thermometer" + state},
                                    {"setcirc x\n", "", "Warning: no such circuit \"x\"\n"},
                                });
}

TEST(Listing, HasThreeFormsOfTwoDecks) {
    // The plain listing joins the continued line under the number of its first part and leaves the
    // comment out, while the physical one keeps both. Expanded, x1 becomes r:1:1 and r:1:2, and
    // its inner node becomes 1:mid. The options move to the end in either form.
    expectDeckSessions(
        "Title\n* Größe\n.OPTIONS GMIN=1N\nV1 1 0\n+ 5\nx1 1 0 pair\n" + subcircuit + ".end\n",
        {
            {"listing x\n",
             "\tTitle\n\n     1 : title\n     4 : v1 1 0  5\n     6 : x1 1 0 pair\n     7 : .subckt pair a b\n"
             "     8 : r1 a  mid 1k\n    10 : r2 mid b 1k\n    11 : .ends\n     3 : .options gmin=1n\n    11 : .end\n",
             "Error: bad listing type x\n"},
            {"set renumber\nlisting E physical\n",
             "\tTitle\n\n     1 : title\n     2 : * größe\n     3 : v1 1 0\n     4 : + 5\n     5 : r:1:1 1 1:mid 1k\n"
             "     6 : r:1:2 1:mid 0 1k\n     8 : .options gmin=1n\n     9 : .end\n"},
        });
}

TEST(Edit, HandsOverAnyFileNameAsOneArgument) {
    const std::string editor = recordingEditor();
    // Each name would come apart or run something if a shell read it unquoted, or would pass for
    // an option.
    for (const std::string name : {"a b;touch x", "it's $(touch x)", "-n"}) {
        writeFile(name, divider);
        writeFile("arguments", "");
        // The session leaves the directory before it edits, so the editor must be given the full
        // path of the deck. The "n" declines to run the reloaded circuit.
        runZarel({"./" + name}, "cd /\nedit\nn\n", {editor});
        EXPECT_EQ(readFile("arguments"), std::filesystem::canonical(name).string() + "\n");
    }
    writeFile("arguments", "");
    const ProgramRun run = runZarel({}, "edit -n\nn\nedit 'a b;touch x'\nn\n", {editor});
    // A bare name with a leading dash is handed over as ./-n, which no editor can take for an
    // option.
    EXPECT_EQ(readFile("arguments"), "./-n\na b;touch x\n");
    EXPECT_THAT(run.out, HasSubstr("Circuit: Divider\n\nrun circuit? n\nZarel"));
    // This session stays in the test's directory, so a shell that split the name at its semicolon
    // would have left x here.
    EXPECT_FALSE(std::filesystem::exists("x"));
}

// Without a setting of its own, edit tries the command "edit"; ZAREL_EDITOR names another.
TEST(Edit, HasADefaultEditor) {
    namespace fs = std::filesystem;
    fs::create_directory("bin");
    for (const std::string name : {"edit", "vi", "mine"}) {
        writeFile("bin/" + name, "#!/bin/sh\necho " + name + " >> \"$(dirname \"$0\")/../arguments\"\n");
        // These are found through PATH and started by name, so they need execute permission.
        fs::permissions("bin/" + name, fs::perms::owner_all);
    }
    writeFile("deck.cir", divider);
    // The new folder goes first to hide the system's own editors. The rest of PATH stays, because
    // the scripts call dirname.
    const std::string path = "PATH=" + fs::absolute("bin").string() + ":" + std::getenv("PATH");
    // An empty ZAREL_EDITOR is not the same as one left unset: it leads to vi, not to edit.
    for (const auto& [setting, editor] :
         {std::pair{"ZAREL_EDITOR=mine", "mine"}, {"ZAREL_EDITOR=", "vi"}, {"EDITOR=", "edit"}}) {
        writeFile("arguments", "");
        runZarel({"deck.cir"}, "edit\nn\n", {path, setting});
        EXPECT_EQ(readFile("arguments"), std::string(editor) + "\n") << setting;
    }
}

TEST(Edit, ReloadsTheSameCircuitFromATemporaryFileAndRemovesIt) {
    // The current's value follows 600 blanks, so it is lost if a long line is cut anywhere on the
    // way through the temporary file.
    writeFile("first", "Joined\n.options temp=127\n.options temp=27\ni1 0 1" + std::string(600, ' ') + "1m\n");
    // At 127 degrees r3 doubles, 1k * (1 + 0.01 * 100), and 1 mA through 2k + 2k gives the 4 V
    // expected below. At 27 degrees it would be 3 V, so the first .options line must win. The 1
    // ohm r4 after .end would pull the node down to about 1 mV if it were read.
    writeFile("second", "x1 1 2 pair\nr3 2 0 1k rm\n.model rm r tc1=0.01\n" + subcircuit + ".op\n.end\nr4 1 0 1\n");
    std::filesystem::create_directory("temporary");
    // The last edit uses the command false, which exits with a failure, so the temporary file must
    // go in that case too.
    const std::string lines = "source first second\nrun\nprint v(1)\nedit\ny\nprint v(1)\nset editor = false\nedit\n";
    const ProgramRun run = runZarel({}, lines, {recordingEditor(), "TMPDIR=temporary"});
    EXPECT_THAT(run.out, HasSubstr("running circuit\n"));
    // The second value comes from the reloaded deck, and equals the first only if both joined
    // files survive the trip.
    EXPECT_THAT(printedValues(run.out), ElementsAre(4, 4));
    EXPECT_THAT(readFile("arguments"), StartsWith("temporary/zr"));
    EXPECT_TRUE(std::filesystem::is_empty("temporary"));
}

}  // namespace
}  // namespace zarel::test
