/*
 * Builds a second plot whose vectors are the old ones interpolated at evenly spaced times. The
 * times come from the circuit's transient parameters, and they and the old plot are checked before
 * the new plot is made, so a refused command leaves no empty plot behind. After that the new plot
 * is current and receives the results, while names are still looked up in the old one.
 */
#include "data/commands/linearize.h"

#include "data/expressions/interpolation.h"
#include "data/lookup.h"
#include "util/streams.h"

namespace zarel {
namespace {

// Whether the plot holds results over time; if not, says why.
bool isTransientPlot(const Plot& plot) {
    // The scale is tested for presence before its kind is asked for, so the order of these
    // branches matters.
    const VectorRef scale = plot.scale();
    if (plot.vectors.empty() || !scale) {
        printErr("Error: no vectors available\n");
    } else if (!scale->isReal()) {
        printErr("Error: non-real time scale for %s\n", plot.shortName);
    } else if (!txt_ciprefix("tran", plot.shortName)) {
        printErr("Error: plot must be a transient analysis\n");
    } else {
        return true;
    }
    return false;
}

// Makes an empty transient plot like the old one current.
void beginLinearizedPlot(const Plot& old) {
    const PlotRef plot = plot_create("transient", old.title);
    plot_link(plot);
    plot->longName = old.longName + " (linearized)";
    plot->date = old.date;
}

// A vector of the current plot with the name and type of the original.
VectorRef addCounterpart(const Vector& original, Samples data) {
    return vec_new({.name = original.name, .type = original.type, .permanent = true, .data = std::move(data)});
}

// Skips a vector that can't be resampled, with a message, and leaves the others to go on. Both
// scales must be real: isTransientPlot checks the old one, and the new one is made from doubles.
void ft_linvec(const Vector& vector, const Vector& newScale, const Vector& oldScale) {
    if (!vector.isReal()) return printErr("Warning: %s is not real\n", vector.name);
    // Interpolation needs one value for each old time. Elements beyond the old scale's length are
    // left out.
    if (vector.length() < oldScale.length()) return printErr("Warning: %s is too short\n", vector.name);
    auto values =
        ft_interpolate(vector.data.real().first(oldScale.length()), oldScale.data.real(), newScale.data.real(), 1);
    if (!values) return printErr("Error: can't interpolate %s\n", vector.name);
    addCounterpart(vector, std::move(*values));
}

}  // namespace

std::optional<std::vector<double>> printTimes(const TransientSpan& span) {
    const double duration = span.stop - span.start;
    // The cast below truncates, so adding 1.5 rounds the number of steps and counts the start as
    // well. From 0 with step 3, a stop at 10 gives 4.83 and the times 0, 3, 6, 9; a stop at 11
    // gives 5.17 and one more time, 12, past the stop.
    const double count = duration / span.step + 1.5;
    // Written as a negated condition so that a NaN, which fails every comparison here, is refused
    // too. The product is positive only if neither factor is zero and their signs agree, and the
    // upper limit must hold before the count is cast to an integer.
    if (!(duration * span.step > 0 && duration >= span.step && count <= maxLength)) return std::nullopt;
    std::vector<double> times(static_cast<std::size_t>(count), span.start);
    for (std::size_t i = 1; i < times.size(); ++i) times[i] = times[i - 1] + span.step;
    return times;
}

void com_linearize(const WordChain& words) {
    const std::optional<TransientSpan> span = dataHooks.transientSpan();
    if (!span) return printErr("Error: can't get transient parameters from circuit\n");
    std::optional<std::vector<double>> times = printTimes(*span);
    if (!times) {
        return printErr("Error: bad parameters -- start = %G, stop = %G, step = %G\n", span->start, span->stop,
                        span->step);
    }
    // A copy, since the linearised plot becomes the current one.
    const PlotRef old = currentPlot();  // NOLINT(performance-unnecessary-copy-initialization)
    if (!isTransientPlot(*old)) return;

    beginLinearizedPlot(*old);
    const VectorRef oldScale = old->scale();
    // Added before the other vectors, all of which are interpolated at these times.
    const VectorRef newScale = addCounterpart(*oldScale, std::move(*times));
    for (const std::string& name : words.empty() ? WordChain{"all"} : words) {
        const VectorChain found = vec_findcase(name, *old);
        if (found.empty()) printErr("Error: no such vector %s\n", name);
        for (const VectorRef& vector : found) {
            // The scale already has its counterpart, so "all" must not add it again.
            if (vector != oldScale) ft_linvec(*vector, *newScale, *oldScale);
        }
    }
}

}  // namespace zarel
