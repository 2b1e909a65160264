/*
 * Writes a circuit to deck.cir, runs the program on it in batch mode or at the prompt, and turns
 * what comes back into values that tests can compare. The running helpers share that one file
 * name, so each call replaces the deck left by the last. Numbers are taken either from printed
 * text or from a raw file through the program's own reader.
 */
#include "system/sample_decks.h"

#include <gtest/gtest.h>

#include <sstream>

#include "data/raw/reader.h"
#include "support/files.h"

namespace zarel::test {

ProgramRun runBatch(std::string_view deck, std::vector<std::string> options) {
    writeFile("deck.cir", deck);
    options.insert(options.begin(), {"deck.cir", "-b"});
    return runZarel(options);
}

ProgramRun runWithDeck(std::string_view deck, std::string_view lines) {
    writeFile("deck.cir", deck);
    return runCommands(lines, {"deck.cir"});
}

void expectDeckSessions(std::string_view deck, const std::vector<Session>& sessions) {
    writeFile("deck.cir", deck);
    expectSessions(sessions, {"deck.cir"});
}

std::set<std::string> commandNames() {
    std::set<std::string> names;
    std::istringstream lines(outputOf("oldhelp all"));
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" : ") != line.npos) names.insert(line.substr(0, line.find(' ')));
    }
    return names;
}

std::vector<double> printedValues(const std::string& output) {
    std::vector<double> values;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name, sign;
        double value = 0;
        // "v(1) = 2.0e+00" yields 2; a line without a number after the sign is skipped.
        if (words >> name >> sign >> value && sign == "=") values.push_back(value);
    }
    return values;
}

std::vector<double> rawVector(const std::string& file, std::string_view name) {
    const std::vector<PlotRef> plots = rawfile_read(file);
    const VectorRef vector = plots.size() == 1 ? plots.front()->vectors.find(name) : nullptr;
    EXPECT_TRUE(vector) << name << " in " << file;
    // The failure is recorded but the test goes on with an empty vector, so callers must check the
    // size before they use back() or an index.
    if (!vector) return {};
    return {vector->data.real().begin(), vector->data.real().end()};
}

}  // namespace zarel::test
