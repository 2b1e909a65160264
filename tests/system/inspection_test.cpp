// Looking at devices and changing them: show, showmod, alter and @device[parameter].
#include <gmock/gmock.h>

#include <sstream>

#include "system/sample_decks.h"

namespace zarel::test {
namespace {

using namespace testing;

// Runs short command sessions against small circuits and compares what is printed, normal output
// and errors apart, with fixed text. The listing tests either compare whole outputs or let
// namesAfter reduce them to device or model names in their order. The tests of changed values run
// a new op after the change, because the effect is read from the solved voltage as well as from
// the parameter itself. Spacing and order are part of the expected text, so a change to column
// widths or device order shows up here.
const std::string resistors = " Resistor: Simple linear resistor\n";
const std::string usage =
    "usage: alter dev param = expression\n  or   alter @dev[param] = expression\n  or   alter dev = expression\n";

// The words of the lines that begin with the label, in order.
std::string namesAfter(const std::string& label, const std::string& output) {
    // A space follows every word, the last one too, which is why the expected strings end in a
    // space. Headings repeated by a listing in several parts are joined; without a matching line
    // the result is empty.
    std::string names;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(label)) continue;
        std::istringstream words(line.substr(label.size()));
        for (std::string word; words >> word;) names += word + " ";
    }
    return names;
}

TEST(Show, SelectsByPattern) {
    const std::string deck =
        "Patterns\nv1 1 0 1\nr1 1 0 1k\nr2 1 0 1k rm\nxa 1 part\nxb 1 part\nd1 0 1 dm\n"
        ".model rm r\n.model dm d\n.subckt part p\nr1 p 0 1k\n.ends\n";
    // Devices come grouped by type, then by model, the last one read first: r2 has model rm and
    // precedes the three that use the default model R. An empty part of a pattern limits the
    // choice too: "r:" keeps to the top level, ":1" takes the name 1 of whatever type. A comma
    // starts a new group, so v1 comes before r1 although "show all" lists resistors first.
    const std::pair<std::string, std::string> cases[] = {
        {"show", "d1 v1 "},
        {"show all", "d1 r2 r:b:1 r:a:1 r1 v1 "},
        {"show \"\"", "d1 r2 r:b:1 r:a:1 r1 v1 "},
        {"show r", "r2 r:b:1 r:a:1 r1 "},
        {"show r1 v1", "r1 v1 "},
        {"show v1 , r1", "v1 r1 "},
        {"show r:", "r2 r1 "},
        {"show :1", "d1 r1 v1 "},
        {"show r:A:", "r:a:1 "},
        {"show r:b:1", "r:b:1 "},
        {"show r#rm", "r2 "},
        {"showmod r2", "rm "},
        {"showmod #dm", "dm "},
        {"showmod all", "dm rm R "},
    };
    for (const auto& [line, names] : cases) {
        // A listing by show has both a device and a model row, so the label decides which names
        // are compared. The padding belongs to the label: both are ten characters wide.
        const std::string label = line.starts_with("showmod") ? " model    " : " device   ";
        EXPECT_EQ(namesAfter(label, runWithDeck(deck, line + "\n").out), names) << line;
    }
}

// Listings follow the device-type table, in which the two short-channel models come right after the bipolar
// transistor, ahead of the capacitor.
TEST(Show, ListsTheTypesInTheOrderOfTheDeviceTable) {
    // The deck names the devices in another order than the expected one, and m2 before m1, so the
    // order of reading cannot pass for the order of the table.
    const std::string deck =
        "Kinds\nv1 1 0 1\nj1 1 2 0 jm\nl1 1 2 1u\nc1 1 0 1p\nm2 1 2 0 0 k2 l=2u w=10u\n"
        "m1 1 2 0 0 k1 l=2u w=10u\nq1 1 2 0 qm\n.model jm njf\n.model k1 nmos level=4\n"
        ".model k2 nmos level=5\n.model qm npn\n";
    EXPECT_EQ(namesAfter(" device   ", runWithDeck(deck, "show all\n").out), "q1 m1 m2 c1 l1 j1 v1 ");
    EXPECT_EQ(namesAfter(" model    ", runWithDeck(deck, "showmod all\n").out), "qm k1 k2 C jm ");
}

TEST(Show, LaysOutTables) {
    const std::string heading = resistors + " device           r2        r1\n model             R         R\n";
    // Dashes stand for a parameter that has no value yet, question marks for one that the device
    // does not know. With a width of 10 one device fits beside the labels, so the heading is
    // repeated for r1. With -v the numbers are written out: 3000, not 3e+03.
    expectDeckSessions(
        divider,
        {
            {"show r\n", heading + "resistance     1e+03     3e+03\n\n"},
            {"show r : TEMP i odd\n",
             heading +
                 "      TEMP        27        27\n         i --------- ---------\n       odd ????????? ?????????\n\n"},
            {"op\nset width = 10\nshow r : i\n",
             resistors + " device           r2\n model             R\n         i    0.0025\n\n" + resistors +
                 " device           r1\n model             R\n         i    0.0025\n\n"},
            {"showmod r1 : tc1\n",
             " Resistor models (Simple linear resistor)\n model             R\n\n       tc1         0\n\n"},
            {"show q\nshowmod v1\n", "No matching instances or models\nNo matching models\n"},
            {"op\nshow -v R1 : i resistance\n", "r1:\n\ti = 0.0025\n\tresistance = 3000\n"},
        });
    EXPECT_THAT(runWithDeck(divider, "show r\n").out, Not(HasSubstr("temp")));
    EXPECT_THAT(runWithDeck(divider, "show r : all\n").out, HasSubstr("      temp        27        27\n"));
}

// Asked for every parameter, the listing names each by its description; the device tables describe none of theirs, so
// only named parameters are listed, and "all" gives no value.
TEST(Show, ListsOnlyDescribedParametersOfADevice) {
    expectDeckSessions(thermometer,
                       {
                           {"show -v rm\n", "rm:\n"},
                           {"op\nshow -v\n", "i1:\nr1:\n"},
                           {"op\nshow -v r1 : all\n", "r1:\n"},
                           {"show -v rm : tc1\nshow -v r1 : temp\n", "rm:\n\ttc1 = 0.01\nr1:\n\ttemp = 27\n"},
                           {"print @r1[all]\n", "", "Error: @r1[all]: no such vector.\n"},
                       });
}

// A table shows a list in its order; a question about it answers the last element first.
TEST(Show, KeepsTheOrderOfAList) {
    // The lists differ in length on purpose: v2 has two elements and v1 four, so the last two rows
    // leave the column of v2 blank.
    const std::string deck = "Lists\nv1 1 0 pwl(0 1 2 3)\nv2 2 0 pwl(4 5)\n";
    EXPECT_THAT(runWithDeck(deck, "op\nshow v : coeffs\n").out,
                EndsWith("    coeffs         4         0\n                   5         1\n"
                         "                             2\n                             3\n\n"));
    // The vector replaces the whole list, and -v prints it from the end: 0 7 8 9 becomes 9 8 7 0.
    EXPECT_EQ(runWithDeck(deck, "compose c values 0 7 8 9\nalter v1 pwl = c\nop\nshow -v v1 : coeffs\n").out,
              "v1:\n\tcoeffs = 9 8 7 0\n");
}

// What a device holds can be asked before any run; what comes from the solution only after one. A list parameter is a
// vector of its elements, the last first.
TEST(Parameters, ThatNeedNoSolutionCanBeAskedBeforeARun) {
    const std::string deck = "Lists\nv3 1 0 dc 0 pulse(0 5 1u)\nt1 1 0 2 0 z0=50 td=1u\nr2 2 0 50\n";
    expectDeckSessions(
        deck, {
                  {"echo $&@v3[coeffs] $&@v3[order] $&@v3[function] $&@t1[pos_node2]\n", "1E-06 5 0 3 1 2\n"},
                  {"show -v v3 : order neg_node\n", "v3:\n\torder = 3\n\tneg_node = 0\n"},
                  {"print @v3[i]\n", "", "if_getparam: operation not supported\n\nError: @v3[i]: no such vector.\n"},
                  {"tran 0.1u 2u\nif length(@t1[delays]) > 2\necho found\nend\n", "found\n"},
              });
}

TEST(Alter, SetsTheParameterThatIsNamed) {
    // A rise of 100 degrees with tc1 = 0.01 doubles the resistance in effect: 1000 * (1 + 0.01 *
    // 100) = 2000, so v(1) goes from 1 to 2 while the parameter still reads 1000. Lowering tnom
    // from 27 to -73 makes the same difference of 100. The j(5) case shows that a real parameter
    // takes the real part, and reset brings back the values of the deck.
    const std::pair<std::string, std::vector<double>> cases[] = {
        {"alter @r1[temp] = 127", {2, 1000}}, {"alter r1 temp=127", {2, 1000}},
        {"alter r1 = 3k", {3, 3000}},         {"alter r1 = 2 * @r1[resistance] + j(5)", {2, 2000}},
        {"alter @rm[tnom] = -73", {2, 1000}}, {"alter r1 = 3k\nreset", {1, 1000}},
    };
    for (const auto& [lines, values] : cases) {
        const ProgramRun run = runWithDeck(thermometer, lines + "\nop\nprint v(1) @r1[resistance]\n");
        EXPECT_EQ(printedValues(run.out), values) << lines;
        EXPECT_EQ(run.err, "") << lines;
    }
}

TEST(Alter, ReportsWhatItCannotDo) {
    // The cases go from a command that cannot be parsed, which adds the usage text, to unknown
    // names and then to values the device refuses. Unlike show, alter does not find r1 under the
    // name R1.
    expectDeckSessions(
        thermometer + "d1 0 1 dm\n.model dm d\nv1 2 0 0\nf1 1 0 v1 1\n",
        {
            {"alter\n", "", usage},
            {"alter r1 5\n", "", "alter: don't understand \"r1\"\n" + usage},
            {"alter r1 = 1 2\n", "", "alter: don't understand \"r1=1\"\n" + usage},
            {"alter R1 = 1\n", "", "Error: no such device or model name R1\n"},
            {"alter r1 i = 1\n", "", "Error: no such parameter i.\n"},
            {"alter rm = 1\n", "", "Error: no default parameter.\n"},
            {"alter d1 off = 1e30\n", "", "if_putparam: parameter value out of range or the wrong type\n\n"},
            {"alter f1 control = 1\n", "", "Can't assign value to \"control\" (unsupported type)\n"},
            {"show -v r1 : i\n", "r1:\n", "if_getparam: operation not supported\n\n"},
        });
}

TEST(Where, NamesTheAnalysisThatFailed) {
    // The gain of 10 asks for 1e309, more than a double can hold, so the operating point fails and
    // where has something to report.
    EXPECT_THAT(runWithDeck("Overflow\nv1 1 0 1e308\ne1 2 0 1 0 10\n", "op\nwhere\n").out, StartsWith("OP:  "));
}

}  // namespace
}  // namespace zarel::test
