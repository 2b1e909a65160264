/*
 * Gives each test a new current plot and the predefined functions and removes them afterwards,
 * because they live in state shared by the whole process. Tests fill the plot through add and
 * addReal, then evaluate expressions through valueOf, reals or errorsOf, which capture the error
 * stream meanwhile.
 */
#include "data/expressions/workspace.h"

#include "data/expressions/evaluator.h"
#include "data/expressions/user_functions.h"
#include "support/capture.h"

namespace zarel::test {

Workspace::Workspace() {
    udf_predefine();
    newPlot();
}

Workspace::~Workspace() {
    // Functions can keep values from their definitions, so they go before the temporaries and the
    // plots. The loop then destroys plots from the front until it meets the constant plot, which
    // must stay.
    com_undefine({"*"});
    vec_gc();
    while (plotList().front() != constantPlot()) plot_destroy(plotList().front());
}

PlotRef Workspace::newPlot(std::string_view longName, std::string_view title) {
    plot_link(plot_create(longName, title));
    return currentPlot();
}

VectorRef Workspace::add(std::string name, Samples data, Dimensions shape) {
    Vector vector{.name = std::move(name), .permanent = true, .data = std::move(data)};
    if (!shape.empty()) vector.details = VectorDetails{.shape = std::move(shape)};
    return vec_new(std::move(vector));
}

VectorRef Workspace::addReal(std::string name, std::vector<double> values, Dimensions shape) {
    return add(std::move(name), std::move(values), std::move(shape));
}

Printed Workspace::run(void (*command)(const WordChain&), std::string_view arguments) {
    WordChain words;
    while (!arguments.empty()) {
        words.emplace_back(arguments.substr(0, arguments.find(' ')));
        // Skipping all the blanks after a word keeps repeated blanks from producing empty words.
        arguments = txt_skipspace(arguments.substr(words.back().size()));
    }
    const Capture out(cp_outputstream);
    const Capture err(cp_errorstream);
    command(words);
    vec_gc();
    return {out.text(), err.text()};
}

Vector Workspace::valueOf(const std::string& expression) {
    const Capture err(cp_errorstream);
    const VectorChain chain = ft_evaluatelist(WordChain{expression}).value_or(VectorChain{});
    EXPECT_EQ(err.text(), "") << expression;
    EXPECT_EQ(chain.size(), 1) << expression;
    // Returns a copy, which stays valid after the temporaries are collected. An expression without
    // a value has already failed the checks above and gives an empty vector.
    return chain.empty() ? Vector{} : *chain.front();
}

std::vector<double> Workspace::reals(const std::string& expression) {
    const Vector vector = valueOf(expression);
    std::vector<double> values;
    for (std::size_t i = 0; i < vector.length(); ++i) values.push_back(vector.data.realAt(i));
    return values;
}

std::string Workspace::errorsOf(const std::string& expressions) {
    const Capture err(cp_errorstream);
    ft_evaluatelist(WordChain{expressions});
    return err.text();
}

}  // namespace zarel::test
