/*
 * Writes evaluated vectors to raw data files and loads such files back. For writing, the values
 * are grouped by the plot they belong to, each group is completed with the scales it depends on,
 * and each becomes one section of the same file. Loading hands each file name to the reader and
 * then shows the result through the display command.
 */
#include "data/commands/files.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "data/commands/plots.h"
#include "data/expressions/evaluator.h"
#include "data/lookup.h"
#include "data/raw/plot_writer.h"
#include "data/raw/reader.h"
#include "shell/settings.h"
#include "shell/variables.h"
#include "util/streams.h"

namespace zarel {
namespace {

struct PlotValues {
    PlotRef plot;
    VectorChain vectors;
};

// Without the variable the format is ascii; an unknown name gives a warning and ascii as well.
RawFormat chosenFormat() {
    const std::string name = cp_getvar<std::string>("filetype").value_or("ascii");
    const std::optional<RawFormat> format = rawFormatNamed(name);
    if (!format) printErr("Warning: strange file type %s\n", name);
    return format.value_or(RawFormat::Ascii);
}

// "all" is not evaluated, because the evaluator names a single result after its expression and refuses an empty one.
VectorChain valuesOf(std::span<const std::string> expressions) {
    if (expressions.empty() || txt_ciequal(wlist_join(expressions), "all")) return vec_fetch("all");
    // A failed evaluation gives an empty chain, so the command then writes no section.
    return ft_evaluatelist(expressions).value_or(VectorChain{});
}

// The plots come in the order of their first vectors.
std::vector<PlotValues> groupByPlot(const VectorChain& chain) {
    std::vector<PlotValues> groups;
    std::unordered_map<PlotRef, std::size_t> places;
    for (const VectorRef& vector : chain) {
        // The map holds each plot's index in groups. Vectors from plots A, B and A give two
        // groups: A with the first and third vector, B with the second.
        const auto [place, isNew] = places.try_emplace(vector->plot.lock(), groups.size());
        if (isNew) groups.push_back({place->first});
        groups[place->second].vectors.push_back(vector);
    }
    return groups;
}

// The vectors of a section: the plot's scale, then every own scale that has not been asked for, then the others.
VectorChain withScales(const Plot& plot, VectorChain vectors) {
    const VectorRef scale = plot.scale();
    if (scale) {
        const auto same = std::ranges::find_if(vectors, [&](const VectorRef& v) { return vec_same(*v, *scale); });
        if (same == vectors.end()) {
            vectors.insert(vectors.begin(), scale);
        } else {
            // Moves the scale to the front and keeps the order of the rest: a, b, time becomes
            // time, a, b.
            std::rotate(vectors.begin(), same, same + 1);
        }
    }

    std::set<std::pair<PlotRef, std::string>> present;  // what vec_same compares
    const auto isNew = [&](const Vector& v) { return present.emplace(v.plot.lock(), vec_plainname(v)).second; };
    // The requested vectors are marked first, so that none of them is added again as an own scale.
    for (const VectorRef& vector : vectors) isNew(*vector);
    VectorChain ownScales;
    for (const VectorRef& vector : vectors) {
        // An own scale may have an own scale itself. The walk stops at the first one already
        // present, which also ends a circular chain.
        for (VectorRef own = vector->details->scale.lock(); own && isNew(*own); own = own->details->scale.lock())
            ownScales.push_back(own);
    }
    // Inserting in reverse puts a scale's own scale before it: if v uses s and s uses t, the order
    // becomes t, s, v, after the plot's scale if there is one.
    vectors.insert(vectors.begin() + (scale ? 1 : 0), ownScales.rbegin(), ownScales.rend());
    return vectors;
}

}  // namespace

void com_write(const WordChain& words) {
    const std::string file = words.empty() ? settings.rawfile : word_unquote(words.front());
    const RawFormat format = chosenFormat();
    const VectorChain values = valuesOf(std::span(words).subspan(words.empty() ? 0 : 1));

    // The flag governs only the first section. Later ones must append, or they would replace the
    // sections just written.
    bool append = cp_getflag("appendwrite");
    for (const auto& [plot, vectors] : groupByPlot(values)) {
        // A failed write ends the command; plots written earlier keep their mark.
        if (!rawfile_write(file, *plot, withScales(*plot, vectors), append, format)) return;
        plot->written = true;
        append = true;
    }
}

void com_load(const WordChain& words) {
    if (words.empty()) ft_rawload(settings.rawfile);
    for (const std::string& word : words) ft_rawload(word_unquote(word));
    com_display({});
}

}  // namespace zarel
