// Batch and server mode: the report, the raw data and the exit status.
#include <gmock/gmock.h>

#include <complex>
#include <numbers>
#include <sstream>

#include "support/files.h"
#include "system/sample_decks.h"

namespace zarel::test {
namespace {

using namespace testing;

// The numbers after the index in the table row with that index.
std::vector<double> tableRow(const std::string& output, int index) {
    // The newline and the tab fence the index in, so that 2 does not match the row of 12. The
    // first such row in the output wins, and an absent one gives an empty vector.
    const std::size_t at = output.find("\n" + std::to_string(index) + "\t");
    if (at == output.npos) return {};
    std::istringstream row(output.substr(at, output.find('\n', at + 1) - at));
    std::vector<double> numbers;
    // Reads past the leading newline and discards the index, so that numbers starts with the first
    // column after it.
    row >> index;
    for (double number = 0; row >> number;) {
        numbers.push_back(number);
        // A complex value is printed as two numbers with a comma between; skipping the comma makes
        // them two entries.
        if (row.peek() == ',') row.ignore();
    }
    return numbers;
}

// The expected numbers fit 3k over 1k at 10 V: 10 V / 4k = 2.5 mA, a ratio of 1k / 4k = 0.25, and
// an output impedance of 3k parallel to 1k = 750 ohms. The branch current is negative because a
// source that delivers power has its current counted from its positive node through itself.
TEST(Batch, PrintsTheOperatingPointAndTheTransferFunction) {
    const ProgramRun run = runBatch(divider + ".op\n.tf v(2) v1\n.end\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_THAT(run.out, StartsWith("\nCircuit: Divider\n\nCircuit: Divider\nDate: "));
    EXPECT_THAT(run.out, HasSubstr("\nOperating point information:\n\n\tNode\tVoltage\n\t----\t-------\n"
                                   "\tV(2)\t2.500000e+00\n\tV(1)\t1.000000e+01\n"
                                   "\n\tSource\tCurrent\n\t------\t-------\n\n\tv1#branch\t-2.50000e-03\n\n"
                                   " Resistor models"));
    EXPECT_THAT(run.out, HasSubstr("Transfer function information:\ntransfer_function = 2.500000e-01\n"
                                   "output_impedance_at_v(2) = 7.500000e+02\nv1#input_impedance = 4.000000e+03\n"));
}

TEST(Batch, TranslatesOutputNames) {
    // The wide page keeps all the columns in one table, as tableRow reads a single row. Capitals,
    // differences against node 0 on either side and an expression each have to come back as the
    // right column.
    const ProgramRun sweep =
        runBatch(divider + ".dc v1 0 10 5\n.width out=132\n.PRINT DC V(1) v(0,2) v(1,2) i(v1)*1000 v(2,0) i(v1)\n");
    EXPECT_EQ(sweep.status, 0);
    // Row 2 is the third sweep point, v1 = 10 V. The first 10 is the sweep value itself, then come
    // the six printed columns in the order of the card: v(0,2) = -2.5, v(1,2) = 10 - 2.5 = 7.5,
    // and so on.
    EXPECT_THAT(tableRow(sweep.out, 2), ElementsAre(10, 10, -2.5, 7.5, -2.5, 2.5, -2.5e-3));

    // The low pass has a time constant of 1 ms, so at 100 Hz the gain is 1 / (1 + 0.628j):
    // magnitude about 0.847, phase about -0.561 rad and about -1.45 dB. The phase is expected in
    // radians.
    const std::complex<double> gain = 1.0 / std::complex(1.0, 2 * std::numbers::pi * 100 * 1e-3);
    const std::pair<std::string, double> parts[] = {{"vi", gain.imag()},
                                                    {"vr", gain.real()},
                                                    {"vm", std::abs(gain)},
                                                    {"vp", std::arg(gain)},
                                                    {"vdb", 20 * std::log10(std::abs(gain))}};
    for (const auto& [name, expected] : parts) {
        const ProgramRun run = runBatch(lowPass + ".ac dec 1 100 1k\n.print ac " + name + "(2)\n");
        EXPECT_EQ(run.status, 0) << name << run.err;
        // The sweep starts at 100 Hz, so row 0 holds the frequency for which gain was worked out.
        const std::vector<double> row = tableRow(run.out, 0);
        // Has to be an ASSERT, since back() of an empty vector below is undefined.
        ASSERT_THAT(row, Not(IsEmpty())) << name;
        EXPECT_NEAR(row.back(), expected, 1e-5 * std::abs(expected)) << name;
    }
}

TEST(Batch, AnalysesHarmonics) {
    // The run spans two periods of 1 ms, and the fundamental must come out at the source's
    // amplitude of 2; the pattern also takes 1.999... for the error of the integration.
    const ProgramRun run = runBatch("Sine\nv1 1 0 sin(0 2 1k)\nr1 1 0 1k\n.tran 1u 2m 0 1u\n.fourier 1k v(1)\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, ContainsRegex("\n 1 +1000 +(1\\.999[0-9]*|2) "));
}

TEST(Batch, OptionsChooseWhatTheReportHolds) {
    const ProgramRun run = runBatch(divider + ".options list nomod acct opts\n.op\n");
    // The listing shows .options after .op, although the deck gives it first.
    EXPECT_THAT(run.out, HasSubstr("r2 2 0 1k\n.op\n.options list nomod acct opts\n.end\n"));
    EXPECT_THAT(run.out, Not(HasSubstr("Resistor models")));
    EXPECT_THAT(run.out, HasSubstr("+ nomod\n"));
    EXPECT_THAT(run.out, HasSubstr("Circuit Equations = 4\n"));
}

TEST(Batch, ARawFileTakesThePlaceOfTheReport) {
    // Only v(2) is saved, yet the output lines ask for v(1). That is no failure here, because with
    // a raw file those lines are passed over.
    const ProgramRun run = runBatch(divider + ".save v(2)\n.op\n.print op v(1)\n.four 1k v(1)\n", {"-r", "out.raw"});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, HasSubstr("\n\nOP information in rawfile.\n.print line ignored since rawfile was produced.\n"
                                   ".fourier line ignored since rawfile was produced.\n"));
    EXPECT_THAT(rawVector("out.raw", "v(2)"), ElementsAre(DoubleEq(2.5)));
    EXPECT_THAT(readFile("out.raw"), HasSubstr("No. Variables: 1\n"));
}

TEST(Batch, EveryFailureShowsInTheExitStatus) {
    // The cards are appended to the divider, and the message may appear on either stream. The
    // options are further arguments of the program.
    struct Case {
        std::string cards;
        std::string message;
        std::vector<std::string> options = {};
    };
    // A sound analysis with its output line, so that a case built on it fails through what is
    // added: a card, a command or an output file that cannot be written.
    const std::string sweep = ".dc v1 0 10 5\n.print dc v(1)\n";
    const Case cases[] = {
        {"", "no simulations run"},
        {".print dc\n", "Warning: no nodes given: .print dc\n"},
        {".include absent\n.op\n", "absent: No such file"},
        {"x1 1 0 absent\n.op\n", "absent"},
        {"y1 1 0\n.op\n", "Error on line 5 : y1 1 0\n\t unknown device type"},
        {"v2 1 0 5\n.op\n", "run simulation(s) aborted\n"},
        {sweep + ".tran 1 2\n", "no data saved for Transient analysis"},
        {sweep + "*#stop after 1\n", "run simulation interrupted\n"},
        {"*#set noparse\n*#reset\n", "Error: circuit not parsed.\n", {"-r", "out.raw"}},
        // A reset forgets the output lines.
        {sweep + "*#reset\n", "no simulations run"},
        {sweep + ".print\n", "Error: bad line .print\n"},
        {sweep + ".width out=\n", "Error: bad line .width out=\n"},
        {sweep + ".width out=99999999999999999\n", "Error: a report can be at most 1000 characters wide: .width"},
        {sweep + ".plot dc v(1) (0:5)\n", "Error: bad limits \"(0:5)\"\n"},
        {sweep + ".print ac v(1)\n", "Error: .print: no ac analysis found.\n"},
        {sweep + ".print dc v(7)\n", "no such vector"},
        {sweep + ".four 1k v(1)\n", "No transient data available for fourier analysis"},
        {".tran 1 2\n.four 1 v(1) v(7)\n", "no such vector"},
        {".control\nsens\nquit\n.endc\n", "sens simulation(s) aborted\n"},
        {sweep, "absent/out.raw: No such file", {"-r", "absent/out.raw"}},
        {sweep, "/dev/full: No space left", {"-r", "/dev/full"}},
        {sweep, "No space left", {"-o", "/dev/full"}},
    };
    for (const auto& [cards, message, options] : cases) {
        const ProgramRun run = runBatch(divider + cards, options);
        // Exactly 1, so a program killed by a signal, which gives 128 or more, does not pass as a
        // reported failure.
        EXPECT_EQ(run.status, 1) << cards;
        EXPECT_THAT(run.out + run.err, HasSubstr(message)) << cards;
    }
}

// The line is warned about before the run, and in the report the command that it becomes finds nothing to show.
TEST(Batch, AnOutputLineWithoutNodesStillAsksForARun) {
    const std::pair<std::string, std::string> cases[] = {
        {".dc v1 0 10 5\n.print dc\n", "Warning: no nodes given: .print dc\nWarning: NULL arithmetic expression\n"},
        {".dc v1 0 10 5\n.plot dc\n", "Warning: no nodes given: .plot dc\nError: no vectors given\n"},
        {".tran 1 2\n.four 1k\n", "Warning: no nodes given: .four 1k\nWarning: NULL arithmetic expression\n"},
    };
    for (const auto& [cards, messages] : cases) {
        const ProgramRun run = runBatch(divider + cards);
        // The whole error stream is compared, so one message more or less fails the case.
        EXPECT_EQ(run.err, messages) << cards;
        EXPECT_THAT(run.out, AllOf(HasSubstr("Total elapsed time"), Not(HasSubstr("no simulations run")))) << cards;
    }
}

TEST(Batch, LeavesOutAnOperatingPointThatFailed) {
    // v2 puts 5 V across the nodes that v1 holds at 10 V, so the circuit has no solution.
    EXPECT_THAT(runBatch(divider + "v2 1 0 5\n.op\n").out, Not(HasSubstr("Operating point information")));
}

TEST(Batch, WarningsAreNoFailure) {
    for (const char* cards :
         {".temp 50\n.op\n", "d1 0 1 dm\n.model dm d colour=3\n.op\n", ".control\nop\nquit\n.endc\n"}) {
        EXPECT_EQ(runBatch(divider + cards).status, 0) << cards;
    }
}

TEST(Server, WritesNothingButARawFile) {
    const std::string deck = lowPass + ".temp 50\n.tran 10u 5m uic\n";
    const ProgramRun run = runZarel({"-s"}, deck);
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.err, AllOf(HasSubstr("Circuit: Low pass"), HasSubstr("Error on line 5")));

    std::size_t offset = 0;
    std::string count;
    // The number of points is known only after the data has gone out, so it follows on the error
    // stream as "@@@", a byte offset into the output and the count. After "@@@120 57", for
    // example, "57" is written over the two characters at offset 120. The count is read as text so
    // that it replaces just as many characters and shifts nothing.
    std::istringstream(run.err.substr(run.err.find("@@@") + 3)) >> offset >> count;
    writeFile("served.raw", std::string(run.out).replace(offset, count.size(), count));
    runBatch(deck, {"-r", "batch.raw"});
    // The size check keeps two empty vectors from passing as equal; beyond that, the served values
    // must match those of batch mode exactly.
    EXPECT_THAT(rawVector("served.raw", "v(2)"), AllOf(SizeIs(Gt(50)), Eq(rawVector("batch.raw", "v(2)"))));
}

}  // namespace
}  // namespace zarel::test
