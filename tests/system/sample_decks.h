// Small circuits whose results are known in closed form, and ways to read the program's results back.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/program.h"

namespace zarel::test {

// v(2) = v(1) / 4.
inline const std::string divider = "Divider\nv1 1 0 dc 10\nr1 1 2 3k\nr2 2 0 1k\n";

// A time constant of 1 ms.
inline const std::string lowPass = "Low pass\nv1 1 0 dc 1 ac 1\nr1 1 2 1k\nc1 2 0 1u ic=0\n";

// v(1) is 1 V at 27 degrees, and 1 V more for every 100 degrees above the nominal temperature.
inline const std::string thermometer = "Thermometer\ni1 0 1 dc 1m\nr1 1 0 1k rm\n.model rm r tc1=0.01\n";

// Runs the deck in batch mode.
ProgramRun runBatch(std::string_view deck, std::vector<std::string> options = {});

// Loads the deck and types the lines; see runCommands.
ProgramRun runWithDeck(std::string_view deck, std::string_view lines);

// What each session prints once the deck is loaded.
void expectDeckSessions(std::string_view deck, const std::vector<Session>& sessions);

// The name of every command, as `oldhelp all` lists them.
std::set<std::string> commandNames();

// The values of all lines of the form "name = value", in order.
std::vector<double> printedValues(const std::string& output);

// The vectors of a raw file with one section of real data, by name. A missing one fails the test.
std::vector<double> rawVector(const std::string& file, std::string_view name);

}  // namespace zarel::test
