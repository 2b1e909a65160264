// The decks in examples/, each run as a user runs it, with default options, against a figure that theory predicts.
#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <regex>

#include "support/files.h"
#include "support/program.h"

namespace zarel::test {
namespace {

struct Example {
    std::string deck;
    std::string commands;  // typed after the deck's own control lines have run
    std::string name;      // of the printed value, "name = value"
    std::vector<double> expected;
    double tolerance;  // relative
};

// The first number of every line "name = number", in order.
std::vector<double> printed(const std::string& output, const std::string& name) {
    std::vector<double> values;
    const std::regex line("^" + std::regex_replace(name, std::regex(R"([()\[\]])"), R"(\$&)") + R"( = ([^,\s]+))");
    std::istringstream lines(output);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        if (std::regex_search(text, match, line)) values.push_back(std::stod(match[1]));
    }
    return values;
}

double lowPassGain(double ohms) {
    const double omega = 2 * std::numbers::pi * 159.155;
    return 1 / std::hypot(1, omega * ohms * 1e-6);
}

// A diode of saturation current is and series resistance rs, carrying the current i.
double diodeDrop(double is, double rs, double i) {
    constexpr double thermalVoltage = 0.025852;  // kT/q at 300.15 K
    return thermalVoltage * std::log(i / is) + rs * i;
}

std::vector<Example> examples() {
    const double colpitts = 1 / (2 * std::numbers::pi * std::sqrt(10e-6 * 1e-9));
    // The buck converter's output, which sets the load current that the diode carries half of the time.
    double buck = 5.6;
    for (int i = 0; i < 20; ++i) buck = 0.5 * 12 - 0.5 * diodeDrop(1e-14, 10e-3, buck / 5) - 0.5 * 10e-3 * buck / 5;
    std::vector<Example> all{
        {"divider", "run\nprint v(out)\n", "v(out)", {7.5}, 1e-9},
        {"twin_t_notch", "run\nprint pole(1) pole(2) pole(3)\n", "pole(1)", {-1000 * (2 + std::sqrt(3))}, 1e-6},
        {"opamp", "", "gain", {10}, 2e-3},
        {"opamp", "", "settled", {1}, 5e-3},
        {"rectifier", "", "peak", {15.5}, 0.03},
        {"buck", "", "average", {buck}, 0.01},
        {"colpitts", "", "frequency", {colpitts}, 0.05},
        {"lines", "", "arrival", {50.0 / 60 * 1.6}, 1e-4},
        {"lines", "", "transfer_function", {200.0 / 215, 200.0 / 5210}, 1e-6},
        {"sources", "", "square", {6}, 1e-9},
        {"sources", "", "saturated", {4e-3}, 1e-6},
        {"alter_sweep", "", "gain", {lowPassGain(1e3), lowPassGain(2e3), lowPassGain(5e3)}, 1e-5},
    };
    for (int level = 1; level <= 6; ++level) {
        const std::string deck = "cmos_level" + std::to_string(level);
        all.push_back({deck, "", "v(r1)", {2.5}, 1e-5});
        all.push_back({deck, "", "qset", {5}, 1e-4});
    }
    return all;
}

TEST(Examples, MeetTheFiguresThatTheirCommentsPredict) {
    // Any complaint but the one about unsaved plots at the end of the input, and the pole-zero search's about its
    // trials: on the operational amplifier it stops there, and reports the 64 poles that it has found.
    const std::regex trouble(
        "[Ee]rror|[Ww]arning: (?!the following plot|Pole-zero iteration limit)|no such|singular|"
        "[Tt]imestep too small|converge");
    std::set<std::string> decksRun;
    for (const Example& example : examples()) {
        const std::string path = std::string(ZAREL_EXAMPLES) + "/" + example.deck + ".cir";
        const ProgramRun run = runZarel({path}, example.commands);
        const std::string output = run.out + run.err;
        EXPECT_EQ(run.status, 0) << example.deck;
        EXPECT_FALSE(std::regex_search(output, trouble)) << example.deck << '\n' << output;
        const std::vector<double> values = printed(run.out, example.name);
        ASSERT_EQ(values.size(), example.expected.size()) << example.deck << '\n' << output;
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_NEAR(values[i], example.expected[i], example.tolerance * std::abs(example.expected[i]))
                << example.deck << ": " << example.name;
        }
        decksRun.insert(example.deck);
    }
    EXPECT_TRUE(std::filesystem::exists("rc_sweep.ps"));
    // Every deck in the folder has its figure.
    for (const auto& entry : std::filesystem::directory_iterator(ZAREL_EXAMPLES)) {
        EXPECT_TRUE(decksRun.contains(entry.path().stem().string())) << entry.path();
    }
}

}  // namespace
}  // namespace zarel::test
