// A fixture for the expressions and the commands that use them: an empty current plot, and ways to fill and read it.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/plot.h"
#include "shell/words.h"

namespace zarel::test {

struct Printed {
    std::string out;
    std::string err;
};

class Workspace : public testing::Test {
protected:
    Workspace();
    ~Workspace() override;

    // Makes a new plot current.
    static PlotRef newPlot(std::string_view longName = "unknown", std::string_view title = "test");

    // A permanent vector of the current plot. The first one is the scale.
    static VectorRef add(std::string name, Samples data, Dimensions shape = {});
    static VectorRef addReal(std::string name, std::vector<double> values, Dimensions shape = {});

    // Runs a command on the blank-separated words and collects its temporaries afterwards.
    static Printed run(void (*command)(const WordChain&), std::string_view arguments);

    // The one vector that the expression gives without any message, and the real parts of its elements.
    static Vector valueOf(const std::string& expression);
    static std::vector<double> reals(const std::string& expression);

    // What the expressions print on the error stream.
    static std::string errorsOf(const std::string& expressions);
};

inline auto near(const std::vector<double>& expected, double tolerance) {
    return testing::Pointwise(testing::DoubleNear(tolerance), expected);
}

}  // namespace zarel::test
