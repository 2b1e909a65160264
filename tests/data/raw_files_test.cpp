/*
 * Writes plots to raw files, reads them back and compares values, names, shapes and messages, in
 * both formats where the format matters. Damaged input is made by cutting a good file at each
 * length or by putting a faulty section after a sound one. The run test writes point by point and
 * reads the file between points. The reader prints on the process's standard error and the shell's
 * commands on the shell's streams, so the tests watch both.
 */
#include "data/commands/files.h"
#include "data/raw/reader.h"
#include "data/raw/run_file.h"
#include "results_fixture.h"
#include "shell/host.h"
#include "shell/variables.h"
#include "support/files.h"

namespace zarel::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::string_view badRawfile = "Error: bad rawfile\n";

struct Loaded {
    std::vector<PlotRef> plots;
    std::string messages;  // on the standard error, where the reader prints whatever the shell's redirections
};

// The file must be read while the capture is active, so the plots are stored first and the text is
// fetched afterwards. The test library allows one such capture at a time, so this can't be called
// inside another.
Loaded readWithMessages(const std::string& file) {
    testing::internal::CaptureStderr();
    std::vector<PlotRef> plots = rawfile_read(file);
    return {std::move(plots), testing::internal::GetCapturedStderr()};
}

// The tests that hold for both values of the variable `filetype`.
class RawFormats : public ResultsTest, public testing::WithParamInterface<std::string> {
protected:
    // The variable is set before the test body runs and removed after it, so the chosen format
    // can't reach tests outside this suite.
    RawFormats() { cp_vset("filetype", GetParam()); }
    ~RawFormats() override { cp_remvar("filetype"); }
};

INSTANTIATE_TEST_SUITE_P(Both, RawFormats, testing::Values("ascii", "binary"), [](auto& info) { return info.param; });

TEST_P(RawFormats, KeepLengthsAndShapesWithAndWithoutPadding) {
    // The three lengths, 10, 4 and 6, differ on purpose: the shorter vectors have to be filled up
    // in a padded file and still come back with their own lengths.
    define("long", ramp(10));
    define("short", {1.5, -2.5, 1e-300, 4});
    define("matrix", ramp(6))->setDimensions({2, 3});
    // The first section is written without padding and the second, appended to the same file, with
    // it. One read then covers both layouts. The quotes around the first file name are not part of
    // it.
    cp_vset("nopadding", true);
    com_write({"\"f\""});
    cp_remvar("nopadding");
    cp_vset("appendwrite", true);
    com_write({"f"});
    cp_remvar("appendwrite");

    const auto [plots, messages] = readWithMessages("f");
    EXPECT_EQ(messages, "");
    ASSERT_EQ(plots.size(), 2);
    for (const PlotRef& plot : plots) {
        // The vectors come in the order of their names, although short was defined before matrix.
        // The scale is still long, the first one defined.
        ASSERT_THAT(namesOf(plot->vectors), ElementsAre("long", "matrix", "short"));
        EXPECT_EQ(plot->scale()->name, "long");
        for (const VectorRef& vector : plot->vectors) {
            EXPECT_EQ(reals(*vector), reals(*stored(vector->name)));
            EXPECT_EQ(vector->dimensions(), stored(vector->name)->dimensions());
        }
    }
    EXPECT_EQ(err.text(), "");
}

TEST_P(RawFormats, CutAnywhereGiveOnlyTrueValues) {
    const std::vector<Complex> values{{1.25e-3, -2e5}, {3.5e-7, 4.5e-2}, {5e10, -6.5e-3}};
    define("t", {1e-3, 2e-3, 3e-3});
    replaceVector({.name = "z", .data = values});
    com_write({"f"});
    const std::string section = readFile("f");
    // Two equal sections in one file allow cuts inside the first, at the border and inside the
    // second.
    const std::string whole = section + section;

    for (std::size_t size = 0; size <= whole.size(); ++size) {
        SCOPED_TRACE(size);
        writeFile("cut", whole.substr(0, size));
        const auto [plots, messages] = readWithMessages("cut");
        std::size_t points = 0;
        for (const PlotRef& plot : plots) {
            const VectorRef z = plot->vectors.find("z");
            // A cut in the header can leave a plot without z, which is allowed. What is present
            // must be a beginning of the true values, with a scale of the same length.
            if (!z) continue;
            ASSERT_THAT(z->data.complex(), testing::ElementsAreArray(std::span(values).first(z->length())));
            ASSERT_EQ(plot->scale()->length(), z->length());
            points += z->length();
        }
        // The first and the last occurrence coincide, so the message appears at most once. The
        // check also holds when it is absent, as both searches then give npos.
        ASSERT_EQ(messages.find(badRawfile), messages.rfind(badRawfile));
        // Each whole section adds three points. Any other total means that a section was cut among
        // its values, and that has to be reported with exactly this message.
        ASSERT_TRUE(points % values.size() == 0 || messages == badRawfile);
        // Once the first section is complete, its three points must survive any damage after it,
        // unless the reader says that it aborted the load.
        ASSERT_TRUE(size < section.size() || points >= values.size() || txt_contains("load aborted", messages));
    }
}

using RawFiles = ResultsTest;

TEST_F(RawFiles, SurviveLoadWriteLoad) {
    // The input varies what the format leaves open: line ends, upper case, extra blanks, a scale
    // listed after the vector that uses it, and the last line without an end.
    writeFile("by hand",
              "Title: made by hand\r\nDATE: today\r\nPlotname: AC test\r\nFlags: complex\r\nNo. Variables: 3\r\n"
              "No. Points: 2\r\nCommand: echo  hello\r\nOption: flag\r\nOption: text = \"a b;c\"\r\n"
              "Option: list = ( 1k \"x,y\" )\r\nVariables: 0 f frequency grid=3\r\n"
              "\t1\t7\tvoltage min=-1 max=inf color=red scale=OWN plot=2\r\n"
              "\t2\town\tnone\r\nValues:\r\n0 1,0 inf, -2 +5,0\r\n1 2,0 nan,-inf 6,0");
    // The normal form of the same data. 1k becomes 1000, the bare name 7 becomes v(7), none
    // becomes notype, and the scale own moves ahead of v(7), which refers to it.
    const std::string written =
        "Title: made by hand\nDate: today\nPlotname: AC test\nFlags: complex\nNo. Variables: 3\nNo. Points: 2\n"
        "Command: echo  hello\nOption: flag\nOption: text = \"a b;c\"\nOption: list = ( 1000 \"x,y\" )\nVariables:\n"
        "\t0\tf\tfrequency grid=3\n\t1\town\tnotype\n"
        "\t2\tv(7)\tvoltage min=-1.000000e+00 max=inf color=red scale=own plot=2\nValues:\n"
        " 0\t1.000000000000000e+00,0.000000000000000e+00\n\t5.000000000000000e+00,0.000000000000000e+00\n"
        "\tinf,-2.000000000000000e+00\n\n"
        " 1\t2.000000000000000e+00,0.000000000000000e+00\n\t6.000000000000000e+00,0.000000000000000e+00\n"
        "\tnan,-inf\n\n";
    testing::internal::CaptureStderr();
    com_load({"\"by hand\""});
    com_write({"first", "v(7)"});  // both scales come along
    EXPECT_EQ(readFile("first"), written);
    // Loading the written file and writing it again must change nothing, so the first output is
    // already in its final form.
    com_load({"first"});
    com_write({"second"});
    EXPECT_EQ(readFile("second"), written);
    EXPECT_THAT(out.text(), testing::StartsWith("Loading raw data file (\"by hand\") . . . done.\n"
                                                "Title:  made by hand\nName: AC test\nDate: today\n\nHere are the"));
    EXPECT_EQ(testing::internal::GetCapturedStderr() + err.text(), "");
}

TEST_F(RawFiles, GetASectionForEachPlotAndMarkItWrittenOnlyOnSuccess) {
    const PlotRef first = currentPlot();
    define("x", {1});
    plot_select("new");
    define("x", {2});
    com_write({"f"});
    // Without vector names, only the current plot is written, although the first plot has an x as
    // well.
    EXPECT_THAT(namesOf(rawfile_read("f").at(0)->vectors), ElementsAre("x"));

    // The earlier write succeeded, so the mark is cleared here. Otherwise it couldn't show what
    // the failing writes do.
    currentPlot()->written = false;
    // /dev/full can be opened but accepts no data, so the failure appears only when the data are
    // written out. The path no/f fails on opening. Neither may mark a plot as written.
    EXPECT_EQ(complaintsOf(com_write, "/dev/full all.x"), "/dev/full: No space left on device\n");
    EXPECT_EQ(complaintsOf(com_write, "no/f all.x"), "no/f: No such file or directory\n");
    EXPECT_FALSE(first->written || currentPlot()->written);

    com_write({"f", "all.x"});
    EXPECT_TRUE(first->written && currentPlot()->written);
    const std::vector<PlotRef> plots = rawfile_read("f");
    ASSERT_EQ(plots.size(), 2);
    // The sections follow the order of the plots, so the second holds the value 2.
    EXPECT_THAT(reals(*plots[1]->scale()), ElementsAre(2));
}

TEST_F(RawFiles, WithHostileHeadersKeepTheEarlierSection) {
    // A header for one real variable and one point. Each case continues it, and a later field
    // replaces an earlier one: another "No. Points:" line overrides the 1 given here.
    const std::string good = "Plotname: p\nFlags: real\nNo. Variables: 1\nNo. Points: 1\n";
    const std::string variable = "Variables:\n0 x notype\n";
    const std::string values = "Values:\n0 1\n";
    const char* const ignored = "Warning: syntax error in dimensions, ignored.\n";
    const struct {
        std::string rest;  // of the second section
        // Counts the sound first section too: 1 means that the second section was dropped, 2 that
        // it was kept.
        std::size_t plots;
        std::string_view message = badRawfile;
    } cases[] = {
        {"No. Points: 2000000000\n" + variable + values, 2},
        {"No. Points: 2000000000\n" + variable + "Binary:\n", 1},
        {"No. Points: 2000000000\nFlags: unpadded\nVariables:\n0 x notype dims=1\n" + values, 2, ""},
        {"No. Points: 2000000000\nNo. Variables: 0\nVariables:\nValues:\n0\t\n", 2, ""},
        {"No. Points: 2147483648\n" + variable + values, 1},
        {"No. Variables: 2000000000\n" + variable + values, 1, "Error: bad var line Values:\nError: bad rawfile\n"},
        {"Variables:\n0 x notype dims=65536,65536\n" + values, 2, ignored},
        {"Dimensions: 1,1,1,1,1,1,1,1,1\n" + variable + values, 2, ignored},
        {"Flags: complex real\n" + variable + values, 2, ""},  // real, as it says
        {"Flags: real complex\n" + variable + values, 2, ""},  // in either order
        {variable + variable + values, 1},
        {variable + "No. Points: 2\n" + values, 1},
        {variable + values + values, 1},
        {variable + "Values:\n0 1,2\n", 1},
        {variable + good, 1},
        {values, 1},
        // A whole section, then the start of a header that nothing completes.
        {variable + values + "Flags: real\n", 2, ""},
        {variable + values + "No. Points: 1\nNo. Variables: 1\n", 2, ""},
        {variable + values + "Variables:\n0 x notype\n" + values, 2, "Error: no plot name given\nError: bad rawfile\n"},
        {"bogus value\n", 0, "Error: strange line in rawfile;\n\t\"value\"\nload aborted.\n"},
    };
    // The reader may redirect the shell's error stream while it works. Each case checks that the
    // stream is back afterwards, also when the load was aborted.
    const std::FILE* const shellErrors = cp_errorstream;
    for (const auto& [rest, plots, message] : cases) {
        SCOPED_TRACE(rest);
        writeFile("f", good + variable + values + good + rest);
        const auto [loaded, messages] = readWithMessages("f");
        EXPECT_EQ(loaded.size(), plots);
        EXPECT_EQ(messages, message);
        EXPECT_EQ(cp_errorstream, shellErrors);
        for (const PlotRef& plot : loaded) {
            // All the sections hold the single value 1, so any additional or invented element
            // fails here.
            for (const VectorRef& vector : plot->vectors) EXPECT_THAT(reals(*vector), ElementsAre(1));
        }
    }
    EXPECT_EQ(err.text(), "");
}

TEST_F(RawFiles, OfRunsAreCompleteAtEveryCheckpoint) {
    // The version given here is the one expected in the Command line of the file at the end.
    installShellHost({.simulatorVersion = "0.4"});
    const std::shared_ptr<RunFile> file = RunFile::open("f", RawFormat::Ascii);
    file->OUTrawHeader("title", "no roots", true, {});
    // A section without variables still counts its point, and the next header has to close it
    // properly for the reader to find two sections.
    file->addPoint({});
    file->OUTrawHeader("title", "sweep", false, {{"x", VectorType::Time, true}});
    for (std::size_t points = 0; points < 12; ++points) {
        // The file is checked before the first point and after each of the first eleven, so it has
        // to be readable while the run is still open. The twelfth point has no checkpoint after it
        // and depends on close.
        ASSERT_TRUE(file->checkpoint());
        const std::vector<PlotRef> plots = rawfile_read("f");
        ASSERT_EQ(plots.size(), 2);
        EXPECT_EQ(reals(*plots[1]->scale()), ramp(points));
        // The section is real, so the imaginary part, 9, must not reach the file.
        file->addPoint(std::vector{Complex(static_cast<double>(points), 9)});
    }
    EXPECT_TRUE(file->close());
    // The blanks after 12 belong to the expected text: they leave room for a longer count in the
    // same place of the header.
    EXPECT_THAT(readFile("f"),
                HasSubstr("Flags: real\nNo. Variables: 1\nNo. Points: 12      \nCommand: version 0.4\n"
                          "Variables:\n\t0\tx\ttime\tgrid=3\nValues:\n0\t\t0.000000000000000e+00\n1\t\t"));
    EXPECT_EQ(err.text(), "");
}

}  // namespace
}  // namespace zarel::test
