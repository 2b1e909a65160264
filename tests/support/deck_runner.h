// Runs small decks inside the test program, with a front end that records all that the engine delivers.
//
//     const DeckResult result = runDeck(R"(
//         v1 1 0 dc 10
//         r1 1 2 3k
//         r2 2 0 1k
//         .op)");
//     ASSERT_TRUE(ranCleanly(result));
//     EXPECT_TRUE(isNear(result, result.value("v(2)"), 2.5));
//
// The text has no title line, and its lines may be indented. ".options" cards and subcircuits work. Asking for a plot,
// vector, device or parameter that does not exist throws, which fails the test with the reason.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/params.h"
#include "netlist/deck.h"

namespace zarel::test {

struct RecordedPlot {
    std::string name;       // such as "Transient Analysis"
    std::string reference;  // the name of the scale, such as "time"; empty when there is none
    bool isComplex = false;
    bool logarithmic = false;  // the analysis asked for a logarithmic grid
    bool closed = false;
    std::vector<double> scale;  // one entry for each point
    std::vector<std::string> names;
    std::vector<std::vector<Complex>> columns;  // in the order of the names

    // A vector by the engine's name for it, by "v(node)" or "i(source)", or by the name of the scale.
    bool has(std::string_view vector) const;
    std::vector<double> real(std::string_view vector) const;
    std::vector<Complex> complex(std::string_view vector) const;

    // The real part at a place on a rising scale, interpolated linearly.
    double at(std::string_view vector, double place) const;

    // The fundamental of the period that ends at `end`, as a phasor of cos(2 pi frequency t).
    Complex fundamental(std::string_view vector, double frequency, double end) const;
};

struct DeckResult {
    std::string deck;
    ErrorCode code = Ok;
    std::string lineErrors;  // "line: messages" for each line that has any
    std::string messages;    // the engine's, one a line, as in "Warning: text"
    std::string report;      // of a code other than Ok: its text and the engine's detail
    std::vector<RecordedPlot> plots;

    // The last plot whose name begins with the text.
    const RecordedPlot& plot(std::string_view name = {}) const;

    // A vector of the last plot that has it, and its value at the last point.
    std::vector<double> real(std::string_view vector) const;
    std::vector<Complex> complex(std::string_view vector) const;
    double value(std::string_view vector) const;
    Complex complexValue(std::string_view vector) const;
};

// Builds the circuit and runs the analyses of its cards.
DeckResult runDeck(std::string_view deck);

// A circuit that a test drives step by step. Several may exist at once.
class TestCircuit {
public:
    explicit TestCircuit(std::string_view deck);
    explicit TestCircuit(Deck lines);  // as read from a file: with a title, and indented lines stay so
    ~TestCircuit();

    // Run the deck's analyses, or one card such as ".ac dec 1 1 1k" with the deck's options. Both forget the plots and
    // messages of earlier runs; resuming a paused run adds to them. Each answers result(), which the next run changes:
    // a test that compares two runs keeps a copy of the first.
    const DeckResult& run();
    const DeckResult& run(std::string_view card);
    const DeckResult& resume();

    // The result so far. Before the first run it holds only the line errors.
    const DeckResult& result() const;

    // Decides the engine's pause tests, which are counted from 1 since the run began.
    void pauseWhen(std::function<bool(int test)> condition);

    // The parameter of an instance or, when none has that name, of a model.
    ErrorCode set(std::string_view name, std::string_view keyword, const ParamValue& value);
    ParamValue askValue(std::string_view name, std::string_view keyword) const;
    double ask(std::string_view name, std::string_view keyword) const;  // a real, an integer or a flag

    // Adds the vector "@name[keyword]" to every later plot: the parameter as asked at each point.
    void record(std::string_view name, std::string_view keyword);

    SimCircuit& circuit();
    const Deck& lines() const;  // expanded, with their messages

    struct State;

private:
    std::unique_ptr<State> state_;
};

// A value agrees when it is off by at most relative * |expected| + absolute.
struct Tolerance {
    double relative = 1e-6;
    double absolute = 0;
};

// For EXPECT_TRUE and ASSERT_TRUE. A failure prints the deck and its messages.
testing::AssertionResult ranCleanly(const DeckResult& result);  // the code is Ok and no line has a message
testing::AssertionResult isNear(const DeckResult& result, Complex value, Complex expected, Tolerance tolerance = {});

// Holds every point of a vector against a function of the scale.
testing::AssertionResult follows(const DeckResult& result, std::string_view vector,
                                 const std::function<Complex(double place)>& expected, Tolerance tolerance = {});

}  // namespace zarel::test
