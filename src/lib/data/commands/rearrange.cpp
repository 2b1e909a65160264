#include "data/commands/rearrange.h"

#include <algorithm>

#include "data/commands/plots.h"
#include "data/expressions/elements.h"
#include "data/expressions/evaluator.h"
#include "data/lookup.h"
#include "shell/numparse.h"
#include "util/streams.h"

namespace zarel {
namespace {

// The element that each vector has at the index, or 0 where it is too short.
Samples crossSection(const VectorChain& vectors, std::size_t index) {
    const auto element = [&](std::size_t i) { return index < vectors[i]->length() ? vectors[i]->data.at(index) : 0; };
    if (!std::ranges::all_of(vectors, &Vector::isReal)) return *tabulate(vectors.size(), element);
    return *tabulate(vectors.size(), [&](std::size_t i) { return element(i).real(); });
}

}  // namespace

void com_transpose(const WordChain& words) {
    for (const std::string& word : words) {
        for (const VectorRef& vector : fetchOrReport(word)) vec_swaplastdims(*vector);
    }
}

void com_setscale(const WordChain& words) {
    if (words.empty()) {
        if (const VectorRef scale = currentPlot()->scale()) printOut("%s", vec_statusline(*scale));
    } else if (const VectorChain found = fetchOrReport(words.front()); !found.empty()) {
        currentPlot()->setScale(found.front());
    }
}

void com_cross(const WordChain& words) {
    const std::string& name = words[0];
    const std::optional<double> number = leadingNumber(words[1]);
    if (!number) return printErr("Error: bad number %s\n", words[1]);
    const std::optional<int> index = toIndex(*number);
    if (!index) return;
    if (*index < 0) return printErr("Error: bad index %d\n", *index);

    // No expressions at all make an empty vector, after the parser's warning.
    const auto expressionWords = std::span(words).subspan(2);
    const VectorChain vectors = ft_evaluatelist(expressionWords).value_or(VectorChain{});
    if (vectors.empty() && !expressionWords.empty()) return;

    // A cross-section is no sweep, so it does not become the scale of a plot that has none.
    const VectorRef scale = currentPlot()->scale();
    replaceVector({.name = name,
                   .type = vectors.empty() ? VectorType::None : vectors.front()->type,
                   .data = crossSection(vectors, *index)});
    currentPlot()->setScale(scale);
}

}  // namespace zarel
