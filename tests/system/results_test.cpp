// The results of runs as a user meets them: in plots, in raw files and loaded again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "support/files.h"
#include "support/program.h"
#include "util/format.h"
#include "util/numbers.h"

namespace zarel::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// The time constant is 1k * 1u = 1 ms, which is the 1e-3 in the expected values below. A transient
// run with `uic` starts from the capacitor's `ic=0`.
constexpr std::string_view lowPass = "low pass\nv1 1 0 dc 1 ac 1\nr1 1 2 1k\nc1 2 0 1u ic=0\n";

// The card text is pasted in unchanged ahead of `.end`, so one argument may hold several cards
// separated by newlines.
void writeLowPass(std::string_view card) {
    writeFile("deck", txt_format("%s%s\n.end\n", lowPass, card));
}

// What follows a line of a raw file.
std::string textAfter(std::string_view line, const std::string& file) {
    const std::string contents = readFile(file);
    // The first match counts, so bytes further on that happen to spell the same text do no harm.
    const std::size_t place = contents.find(line);
    EXPECT_NE(place, contents.npos) << contents;
    return contents.substr(place + line.size());
}

// The values of a binary file of one section, decoded without the program's reader.
std::vector<double> binaryValues(const std::string& file) {
    // Everything after the first marker is read as doubles. A second section would put its header
    // text among the numbers, hence the limit to one section.
    const std::string bytes = textAfter("Binary:\n", file);
    EXPECT_EQ(bytes.size() % sizeof(double), 0);
    std::vector<double> values(bytes.size() / sizeof(double));
    // Copying the bytes avoids reading doubles through a char pointer, which may be misaligned and
    // would break the aliasing rules.
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(double));
    return values;
}

// One analysis is run three times: into a text file, into a binary file and into memory. The plot
// in memory and both loaded files are then written out again in binary, so all paths can be
// compared number by number with the direct binary file.
TEST(Results, AreTheSameInMemoryAndInBothKindsOfFile) {
    writeLowPass(".ac dec 5 10 100k");
    outputOf(
        "save v(2)\nrun ascii\nset filetype=binary\nrun binary\nrun\nwrite memory\n"
        "load binary\nwrite from_binary\nload ascii\nwrite from_ascii",
        {"deck"});
    // From 10 Hz to 100 kHz is four decades of 5 points plus the end point: 4 * 5 + 1 = 21.
    EXPECT_THAT(textAfter("Plotname: ", "binary"),
                StartsWith("AC Analysis\nFlags: complex\nNo. Variables: 2\nNo. Points: 21      \nCommand: version 0.4\n"
                           "Variables:\n\t0\tfrequency\tfrequency\tgrid=3\n\t1\tV(2)\tvoltage\nBinary:\n"));
    EXPECT_THAT(readFile("memory"), HasSubstr("\t0\tfrequency\tfrequency grid=3\n\t1\tv(2)\tvoltage\n"));

    const std::vector<double> values = binaryValues("binary");
    // Each point holds two complex variables, frequency and v(2), of two doubles each, so i steps
    // by 4 below.
    ASSERT_EQ(values.size(), 21 * 4);
    for (std::size_t i = 0; i < values.size(); i += 4) {
        EXPECT_EQ(values[i + 1], 0);
        // The divider's transfer function is 1 / (1 + j 2 pi f RC). At 10 Hz the imaginary part of
        // the denominator is about 0.063, so v(2) is still close to 1.
        const Complex expected = 1.0 / Complex(1, twoPi * values[i] * 1e-3);
        EXPECT_LT(std::abs(Complex(values[i + 2], values[i + 3]) - expected), 1e-12);
    }
    EXPECT_EQ(binaryValues("memory"), values);
    EXPECT_EQ(binaryValues("from_binary"), values);
    const std::vector<double> rounded = binaryValues("from_ascii");
    ASSERT_EQ(rounded.size(), values.size());
    // Text holds a limited number of digits, so a relative error of 1e-15 is allowed. For a zero,
    // such as the imaginary part of the frequency, the tolerance is zero too and the value must
    // return exactly.
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(rounded[i], values[i], 1e-15 * std::abs(values[i]));
}

TEST(Results, OfAPausedFileRunCanBeLoadedAndAreCompletedByResume) {
    writeLowPass(".tran 10u 1m uic");
    // The file is loaded while its run is still paused, so the 10 points must already be readable
    // at that moment and the later points must still fit in after them.
    const ProgramRun run = runCommands(
        "run unbroken\nstop after 10\nrun paused\nload paused\nprint length(time)\ndelete all\nresume", {"deck"});
    EXPECT_THAT(run.out, HasSubstr("length(time) = 1.000000e+01"));
    // Comparing from the plot name onwards leaves out whatever the header holds before it.
    EXPECT_EQ(textAfter("Plotname:", "paused"), textAfter("Plotname:", "unbroken"));
}

TEST(Results, OfAPausedRunDoNotDamageTheFileOfTheRunThatReplacesIt) {
    writeLowPass(".ac dec 5 1 10\n.tran 10u 1m uic");
    // The ac sweep has 1 * 5 + 1 = 6 points and never reaches the breakpoint at 50, so it is the
    // transient run that pauses with f as its file. The second run takes over the same name but
    // has nothing to save.
    const ProgramRun run = runCommands("stop after 50\nrun f\ndelete all\nsave nosuch\nrun f", {"deck"});
    EXPECT_THAT(run.err, HasSubstr("Error: no data saved for Transient analysis; analysis not run\n"));
    // An empty file shows that the old run, on being given up, did not write its remains over the
    // file that the new run had opened.
    EXPECT_EQ(readFile("f"), "");
}

TEST(Results, StayInStepWhenASavedParameterHasNoValue) {
    writeLowPass(".ac lin 2 1 2");
    const ProgramRun run = runCommands("set filetype=binary\nsave v(1) @nosuch[x] @r1[resistance]\nrun f", {"deck"});
    EXPECT_EQ(run.err, "Warning: no value for @nosuch[x]; 0 recorded\n");
    // Two points of four complex columns: frequency, v(1), the missing parameter and the
    // resistance. The zero keeps the third column's place; were it skipped, 1000 would slide into
    // it and every later point would be shifted.
    EXPECT_THAT(binaryValues("f"), testing::ElementsAre(1, 0, 1, 0, 0, 0, 1000, 0, 2, 0, 1, 0, 0, 0, 1000, 0));

    // With every output saved, each column still holds its own node: frequency, v(1), v(2), the source's current.
    runCommands("set filetype=binary\nsave all @nosuch[x]\nrun g", {"deck"});
    const std::vector<double> values = binaryValues("g");
    // Two points, five columns and two doubles per complex value make 20 numbers, 10 to a row. The
    // fifth column is the zero recorded for the missing parameter.
    ASSERT_EQ(values.size(), 2 * 5 * 2);
    for (std::size_t point = 0; point < 2; ++point) {
        const double* row = &values[point * 10];
        const Complex v2 = 1.0 / Complex(1, twoPi * row[0] * 1e-3);
        // The source's current is that through r1, (v(1) - v(2)) / 1k, with a minus sign because
        // it counts as positive when it flows into the source's plus terminal.
        const Complex expected[] = {row[0], 1, v2, -(1.0 - v2) / 1e3, 0};
        EXPECT_EQ(row[0], static_cast<double>(point + 1));
        for (std::size_t column = 0; column < 5; ++column) {
            const Complex value(row[2 * column], row[2 * column + 1]);
            // The tolerance is absolute for values up to 1 and relative above that.
            EXPECT_LT(std::abs(value - expected[column]), 1e-12 * std::max(1.0, std::abs(expected[column])))
                << point << " " << column;
        }
    }
}

// Linux lets /dev/full be opened but fails writes to it with "No space left on device", so the
// error shows up while results are written and not when the file is opened.
TEST(Results, FailOnAFullDisk) {
    writeLowPass(".tran 10u 1m uic");
    const ProgramRun batch = runZarel({"-b", "-r", "/dev/full", "deck"});
    EXPECT_EQ(batch.status, 1);
    EXPECT_THAT(batch.err, StartsWith("/dev/full: No space left on device\n"));
    EXPECT_THAT(batch.err, testing::EndsWith("run simulation(s) aborted\n"));
    EXPECT_EQ(runZarel({"-s", "-o", "/dev/full"}, readFile("deck")).status, 1);

    // The run itself goes to memory and succeeds; the failed write must leave its plot marked as
    // unsaved. That is why `quit` still asks and the input needs a "y" to answer it.
    const ProgramRun session = runZarel({"-i", "deck"}, "run\nwrite /dev/full\nquit\ny\n");
    EXPECT_EQ(session.err, "/dev/full: No space left on device\n");
    EXPECT_THAT(session.out, HasSubstr("hasn't been saved"));
}

TEST(Results, OfALoadedFileCannotRunCommands) {
    writeFile("f",
              "Title: t ; shell touch p\nPlotname: op\nOption: curplot = ( x ; shell touch p )\n"
              "Option: x = ( a ; shell touch p > q )\nOption: y = \004\377\nCommand: shell touch p\n");
    // The file's variables belong to its plot, which holds them read-only; their texts are never syntax.
    const ProgramRun run = runCommands("load f\necho $curplot\necho $curplottitle\necho $x\nset x = mine\necho $x");
    EXPECT_THAT(run.out,
                testing::EndsWith("x ; shell touch p\nt ; shell touch p\na ; shell touch p > q\na ; shell touch p > q\n"));
    EXPECT_EQ(run.err, "Error: x is a read-only variable.\n");
    // A file p would mean that a `shell touch p` from the texts had run, and q that their `>` had
    // been taken as a redirection.
    EXPECT_FALSE(std::filesystem::exists("p") || std::filesystem::exists("q"));
}

TEST(Results, GoIntoPlotsThatTheUserMayChangeDuringAPause) {
    writeFile("deck", "supply\nvcc vcc 0 dc 5 ac 1\nr1 vcc 0 1k\n.end\n");
    // Each case changes or removes vectors that a run has made or is still filling. In the sixth,
    // a sweep of 0 to 4 is paused after 2 of its 5 points, one vector is removed and another
    // reshaped, and `resume` must still deliver all 5. In the last, the plot itself is gone when
    // `resume` comes.
    const std::pair<const char*, const char*> cases[] = {
        {"op\nprint i(vcc) I(vcc)", "i(vcc) = -5.00000e-03\ni(vcc) = 5.000000e+00\n"},
        {"save i(vcc)\nop\ndisplay all", "    vcc#branch          : current, real, 1 long [default scale]\n"},
        {"tran 1 2\ntran 1 2\nac lin 1 1 1\necho $plots", "const tran1 tran2 ac2\n"},
        {"dc vcc 0 3 1\nlet vcc[2] = 9\nreshape vcc [2]\necho $&vcc", "0 1 9 3\n"},
        {"stop after 1\nop\ndelete all\ndc vcc 0 2 1\necho $&vcc", "0 1 2\n"},
        {"stop after 2\ndc vcc 0 4 1\nunlet vcc#branch\nreshape vcc [1,2]\nresume\ndisplay vcc",
         "    vcc                 : voltage, real, 5 long\n"},
        {"stop after 10\ntran 1 20\ndestroy all\nresume\necho done", "done\n"},
    };
    // Earlier commands may print as well, so only the end of the output is compared.
    for (const auto& [lines, ending] : cases) {
        EXPECT_THAT(runCommands(lines, {"deck"}).out, testing::EndsWith(ending)) << lines;
    }
}

}  // namespace
}  // namespace zarel::test
