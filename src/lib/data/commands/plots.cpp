/*
 * Turns the state of plots and vectors into text and passes the commands' words on to the
 * functions that select or remove them. Listings of vectors all go through vec_statusline, which
 * other commands use as well. Commands that take several words handle them one at a time, so a
 * name that isn't found is reported and the rest still take effect.
 */
#include "data/commands/plots.h"

#include <algorithm>

#include "data/lookup.h"
#include "shell/input.h"
#include "shell/pager.h"
#include "shell/variables.h"

namespace zarel {
namespace {

// Kinds without a text of their own add nothing to the status line.
std::string_view gridText(GridKind grid) {
    switch (grid) {
        case GridKind::LogLog: return ", grid = loglog";
        case GridKind::XLog: return ", grid = xlog";
        case GridKind::YLog: return ", grid = ylog";
        case GridKind::Polar: return ", grid = polar";
        case GridKind::Smith: return ", grid = smith (xformed)";
        case GridKind::SmithGrid: return ", grid = smithgrid (not xformed)";
        default: return "";
    }
}

std::string_view styleText(PlotStyle style) {
    switch (style) {
        case PlotStyle::Comb: return ", plot = comb";
        case PlotStyle::Points: return ", plot = point";
        default: return "";
    }
}

// Compares characters by their codes, so capitals come before small letters.
bool vec_namecmp(const VectorRef& a, const VectorRef& b) {
    return a->name < b->name;
}

void displayPlot(const Plot& plot) {
    if (plot.vectors.empty()) {
        printOut("There are no vectors currently active.\n");
        return;
    }
    // Sorting works on a copy of the list, so the plot keeps its own order. The sort is stable:
    // vectors with equal names stay in the order in which the plot holds them.
    VectorChain vectors(plot.vectors.begin(), plot.vectors.end());
    if (!cp_getflag("nosort")) std::ranges::stable_sort(vectors, vec_namecmp);
    pager_write("Here are the vectors currently active:\n\n");
    pager_printf("Title: %s\nName: %s (%s)\nDate: %s\n\n", plot.title, plot.shortName, plot.longName, plot.date);
    for (const VectorRef& vector : vectors) pager_write(vec_statusline(*vector));
}

void askForPlot() {
    printOut("\tType the name of the desired plot:\n\n\tnew\tNew plot\n");
    for (const PlotRef& plot : plotList()) {
        printOut("%s%s\t%s (%s)\n", plot == currentPlot() ? "Current " : "\t", plot->shortName, plot->title,
                 plot->longName);
    }
    // A missing reply counts as an empty one. Either way there is no token, and the current plot
    // stays as it is; of a longer reply only the first token is used.
    const std::string reply = cp_readreply("? ").value_or("");
    std::string_view cursor = reply;
    if (const std::optional<std::string_view> name = txt_nexttoken(cursor)) plot_select(*name);
}

}  // namespace

// The fixed part comes first; each further property appears only if it is set, so a plain vector
// gives just name, type, kind and length.
std::string vec_statusline(const Vector& vector) {
    std::string line = txt_format("    %-20s: %s, %s, %d long", vector.name, vtype_name(vector.type),
                                  vector.isReal() ? "real" : "complex", vector.length());
    const VectorDetails& details = *vector.details;
    if (details.lowerLimit) line += txt_format(", min = %g", *details.lowerLimit);
    if (details.upperLimit) line += txt_format(", max = %g", *details.upperLimit);
    line += gridText(vector.grid);
    line += styleText(vector.plotStyle);
    if (!details.colorName.empty()) line += txt_format(", color = %s", details.colorName);
    // The vector holds its scale weakly, so a scale that no longer exists is left out.
    if (const VectorRef scale = details.scale.lock()) line += txt_format(", scale = %s", scale->name);
    if (!details.shape.empty()) line += txt_format(", dims = [%s]", dims_text(details.shape));
    const PlotRef plot = vector.plot.lock();
    // Compares addresses, not names: only the very vector that serves as the plot's scale gets the
    // mark. A vector without a plot has none to ask.
    if (plot && plot->scale().get() == &vector) line += " [default scale]";
    return line + '\n';
}

void com_display(const WordChain& words) {
    pager_start();
    // This is also the way by which a let command without words shows the current plot.
    if (words.empty()) displayPlot(*currentPlot());
    for (const std::string& word : words) {
        for (const VectorRef& vector : fetchOrReport(word)) pager_write(vec_statusline(*vector));
    }
}

void com_unlet(const WordChain& words) {
    for (const std::string& word : words) vec_unmark(word);
}

// "all" counts only as the first word, and the words after it are then ignored. That loop drops
// the head of the list until the constant plot is the head, so it relies on plot_destroy taking
// the plot off the list.
void com_destroy(const WordChain& words) {
    if (words.empty()) {
        plot_destroy(currentPlot());
    } else if (words.front() == "all") {
        while (plotList().front() != constantPlot()) plot_destroy(plotList().front());
    } else {
        for (const std::string& word : words) {
            if (const PlotRef plot = plotNamed(word)) {
                plot_destroy(plot);
            } else {
                printErr("Error: no such plot %s\n", word);
            }
        }
    }
}

// Words after the first are ignored.
void com_setplot(const WordChain& words) {
    if (words.empty()) {
        askForPlot();
    } else {
        plot_select(words.front());
    }
}

}  // namespace zarel
