// The conditions of a breakpoint: "after 20" and "when v(2) >= 0.5".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "data/plot.h"

namespace zarel {

struct Comparison;

// A number, or the newest value of a vector.
struct Operand {
    std::string name;
    std::optional<double> number;
    std::weak_ptr<Vector> vector;  // where the name led last time
};

struct AfterCondition {
    std::size_t point;
};

struct WhenCondition {
    Operand left;
    const Comparison* comparison;
    Operand right;
};

using Condition = std::variant<AfterCondition, WhenCondition>;

// The conditions in the words of `stop`; none for a syntax error.
std::optional<std::vector<Condition>> parseConditions(const WordChain& words);

// Whether the condition holds at this point of the run. A run into a raw file has no plot, and so no vectors.
bool satisfied(Condition& condition, const Plot* plot, std::size_t point);

// The conditions as they would be typed, each after a blank.
std::string printcond(const std::vector<Condition>& conditions);

}  // namespace zarel
