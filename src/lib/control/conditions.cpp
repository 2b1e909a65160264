/*
 * Turns the words of a stop command into conditions, tests them at a point of a run and prints
 * them back. parseConditions first rejoins split signs, then takes one condition after another
 * until no word is left. satisfied reads the operands anew at each point and remembers the vector
 * it found, which is why it takes the condition as non-const. A name that can't be resolved is
 * reported and leaves the condition unmet.
 */
#include "control/conditions.h"

#include <array>
#include <utility>

#include "data/lookup.h"
#include "shell/numparse.h"
#include "util/streams.h"

namespace zarel {

struct Comparison {
    std::string_view word;
    std::string_view sign;
    bool (*holds)(double left, double right);
};

namespace {

// The tests are exact, so eq holds only if a computed value hits the number precisely; ge and le
// also catch a value that has moved past it between two points.
constexpr std::array<Comparison, 6> comparisons{{
    {"eq", "=", [](double a, double b) { return a == b; }},
    {"ne", "<>", [](double a, double b) { return a != b; }},
    {"gt", ">", [](double a, double b) { return a > b; }},
    {"lt", "<", [](double a, double b) { return a < b; }},
    {"ge", ">=", [](double a, double b) { return a >= b; }},
    {"le", "<=", [](double a, double b) { return a <= b; }},
}};

// The shell makes a word of every "<" and ">", so ">=5" arrives as ">" and "=5".
WordChain rejoinSigns(const WordChain& words) {
    // The empty first word lets back() work from the start; it is dropped at the end.
    WordChain joined{""};
    for (const std::string& word : words) {
        std::string& last = joined.back();
        if (((last == "<" || last == ">") && word.starts_with('=')) || (last == "<" && word == ">")) {
            // `>` and `=5` become `>=` and `5`; `<` and `>` become `<>`. A lone `=` leaves nothing
            // to push.
            last += word.front();
            if (word.size() > 1) joined.push_back(word.substr(1));
        } else {
            joined.push_back(word);
        }
    }
    return {joined.begin() + 1, joined.end()};
}

Operand parseOperand(const std::string& word) {
    return {.name = word_unquote(word), .number = leadingNumber(word)};
}

// The condition with which the words begin, which then move past it.
std::optional<Condition> takeCondition(std::span<const std::string>& words) {
    constexpr std::size_t afterWords = 2;  // after point
    constexpr std::size_t whenWords = 4;   // when left comparison right
    // Returns the words as they were and moves the caller's span on by count. The size tests come
    // first, so it can't run past the end.
    const auto take = [&](std::size_t count) { return std::exchange(words, words.subspan(count)); };
    if (words[0] == "after" && words.size() >= afterWords) {
        if (const std::optional<int> point = txt_wholeuint(take(afterWords)[1])) return AfterCondition(*point);
    } else if (words[0] == "when" && words.size() >= whenWords) {
        const std::span<const std::string> when = take(whenWords);
        for (const Comparison& comparison : comparisons) {
            if (when[2] != comparison.word && when[2] != comparison.sign) continue;
            // The address is that of a table element, which stays valid for as long as the
            // condition is kept; a loop by value would leave it dangling.
            return WhenCondition{parseOperand(when[1]), &comparison, parseOperand(when[3])};
        }
    }
    return std::nullopt;
}

// The operand's vector in the plot. It is looked up only once for each plot.
VectorRef vectorOf(Operand& operand, const Plot& plot) {
    VectorRef known = operand.vector.lock();
    // A remembered vector counts only while it is permanent and belongs to this plot; another plot
    // forces a new lookup.
    if (known && known->permanent && known->plot.lock().get() == &plot) return known;
    const VectorChain found = vec_findcase(operand.name, plot);
    if (found.empty()) return nullptr;
    operand.vector = found.front();
    return found.front();
}

std::optional<double> valueOf(Operand& operand, const Plot* plot) {
    if (operand.number) return operand.number;
    const VectorRef vector = plot ? vectorOf(operand, *plot) : nullptr;
    // Takes the newest value: with 8 points stored, index 7.
    if (vector && vector->length() > 0) return vector->data.realAt(vector->length() - 1);
    printErr("Error: %s: no such node\n", operand.name);
    return std::nullopt;
}

std::string textOf(const Operand& operand) {
    return operand.number ? txt_format("%g", *operand.number) : operand.name;
}

}  // namespace

std::optional<std::vector<Condition>> parseConditions(const WordChain& words) {
    const WordChain joined = rejoinSigns(words);
    std::vector<Condition> conditions;
    for (std::span<const std::string> rest = joined; !rest.empty();) {
        std::optional<Condition> condition = takeCondition(rest);
        if (!condition) return std::nullopt;
        conditions.push_back(std::move(*condition));
    }
    return conditions;
}

bool satisfied(Condition& condition, const Plot* plot, std::size_t point) {
    // Equality, so `after 10` is met at point 10 and not again at 11.
    if (const auto* after = std::get_if<AfterCondition>(&condition)) return point == after->point;
    auto& when = std::get<WhenCondition>(condition);
    const std::optional<double> left = valueOf(when.left, plot);
    // The right side is skipped if the left has no value, so a condition reports one name at most.
    const std::optional<double> right = left ? valueOf(when.right, plot) : std::nullopt;
    return right && when.comparison->holds(*left, *right);
}

std::string printcond(const std::vector<Condition>& conditions) {
    std::string text;
    for (const Condition& condition : conditions) {
        if (const auto* when = std::get_if<WhenCondition>(&condition)) {
            text += txt_format(" when %s %s %s", textOf(when->left), when->comparison->sign, textOf(when->right));
        } else {
            text += txt_format(" after %d", std::get<AfterCondition>(condition).point);
        }
    }
    return text;
}

}  // namespace zarel
