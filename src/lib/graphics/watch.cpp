/*
 * Reacts to each new point of a running simulation by printing traced values and extending live
 * plots, and settles the graphs when the run ends. db_onpoint sends the records to the trace or
 * the plot path; both pick their vectors by name and take the newest point from the length of the
 * plot's scale. A record carries the id of its graph from point to point, with 0 for none. The
 * header flags and the set of failed plots are shared by all records, and db_runend empties that
 * set for the next run.
 */
#include "graphics/watch.h"

#include <cmath>
#include <set>

#include "data/debug_record.h"
#include "data/hooks.h"
#include "data/lookup.h"
#include "graphics/display.h"
#include "graphics/drawing.h"
#include "shell/settings.h"
#include "util/format.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {

namespace {

constexpr std::size_t firstDrawnPoint = 20;
// Each step adds this many times the present range to one side, so the steps get longer and a
// growing run needs few rescalings.
constexpr double xGrowth = 2;
constexpr double yGrowth = 1.5;

struct WatchState {
    // Zeroed at the start of each point and set to 1 with the header, so that after the first
    // point all traces of one point share a single header.
    int headerShown = 0;
    int headerState = 0;
    std::set<int> failed;  // incremental plots that could not open a graph in this run
};

WatchState watch;

// The vectors of the plot that a record names. A name that it lacks is reported, unless it is "0".
VectorChain db_markvecs(const Plot& plot, const DebugRecord& record) {
    // The word "all" has its meaning only as the sole name; beside others it is looked up like any
    // vector.
    if (record.names.size() == 1 && record.names.front() == "all") {
        return VectorChain(plot.vectors.begin(), plot.vectors.end());
    }
    VectorChain vectors;
    for (const std::string& name : record.names) {
        const VectorChain found = vec_findcase(name, plot);
        if (found.empty() && name != "0") printErr("Warning: node %s non-existent in %s.\n", name, plot.longName);
        vectors.insert(vectors.end(), found.begin(), found.end());
    }
    return vectors;
}

void graf(Format<std::size_t> format, std::size_t value) {
    if (settings.debug.graf) printErr(format, value);
}

// The finite values of the vectors.
std::optional<Limits> finiteRange(const VectorChain& vectors) {
    // Stays empty when there is no finite value, and createGraph then starts from default limits.
    std::optional<Limits> range;
    for (const VectorRef& vector : vectors) {
        for (std::size_t i = 0; i < vector->length(); ++i) {
            const double v = vector->data.realAt(i);
            if (!std::isfinite(v)) continue;
            if (!range) range = Limits{v, v};
            range->low = std::min(range->low, v);
            range->high = std::max(range->high, v);
        }
    }
    return range;
}

bool createGraph(const Plot& plot, const VectorRef& scale, const VectorChain& vectors, DebugRecord& record) {
    Graph setup;
    setup.xAxis.data = usableLimits(finiteRange({scale}).value_or(Limits{}));
    setup.yAxis.data = usableLimits(finiteRange(vectors).value_or(Limits{}));
    if (settings.debug.graf) {
        printErr("iplot: after 5, xlims = %G, %G, ylims = %G, %G\n\r", setup.xAxis.data.low, setup.xAxis.data.high,
                 setup.yAxis.data.low, setup.yAxis.data.high);
    }
    setup.xAxis.label = scale->name;
    setup.yAxis.label = vectors.front()->name;
    setup.xAxis.unitType = scale->type;
    const VectorType type = vectors.front()->type;
    // Vectors of different types, such as a voltage and a current, leave the y axis without a unit
    // type.
    const bool shared = std::ranges::all_of(vectors, [&](const VectorRef& v) { return v->type == type; });
    setup.yAxis.unitType = shared ? type : VectorType::None;
    setup.title = txt_format("%s: %s", plot.shortName, plot.title);
    setup.command = txt_format("iplot %s", scale->name);

    const GraphRef graph = gr_allocgraph(std::move(setup));
    // The record gets the id only after this has succeeded. On failure it keeps its 0, and iplot
    // notes the plot as failed.
    if (!gr_init(*graph)) return false;
    record.graph = graph->id;
    const PlotRef owner = scale->plot.lock();
    for (const VectorRef& vector : vectors) {
        plotcurve(*graph, gr_addvector(*graph, {vector, scale, owner && owner->scale() == scale}), false);
    }
    gr_flush();
    return true;
}

// Grows the limits by steps of the range until they hold the value, but not beyond the bounds.
bool grow(Limits& limits, double value, double growth, Limits bounds, char axis) {
    if (settings.debug.graf) printErr("%c = %G\n\r", axis, value);
    // A NaN fits no range, and an infinite value would push a limit out to its bound or to
    // infinity.
    if (!std::isfinite(value)) return false;
    const Limits old = limits;
    while (value < limits.low) {
        limits.low -= growth * limits.span();
        if (limits.low < bounds.low) {
            limits.low = bounds.low;
            break;
        }
    }
    // A low limit that was set to a bound above the high one would otherwise leave the range
    // inverted.
    if (limits.high < limits.low) limits.high = limits.low;
    // The span is taken anew in each step: with limits 0 to 1 and growth 2, the value 5 moves the
    // high limit to 3 and then to 9. With an upper bound of 4 the second step ends at 4 and leaves
    // the value outside.
    while (value > limits.high) {
        limits.high += growth * limits.span();
        if (limits.high > bounds.high) {
            limits.high = bounds.high;
            break;
        }
    }
    if (settings.debug.graf) {
        if (limits.low != old.low) printErr("resize: %clo %G -> %G\n\r", axis, old.low, limits.low);
        if (limits.high != old.high) printErr("resize: %chi %G -> %G\n\r", axis, old.high, limits.high);
    }
    return limits != old;
}

// Takes in the newest point, at index length - 1. It needs at least two points, because the new
// segment reaches back to the one before; iplot calls it only with 20 or more.
void extendGraph(const Plot& plot, Graph& graph, std::size_t length) {
    disp_readInput({InputKind::Poll});
    Limits bounds{-HUGE_VAL, HUGE_VAL};
    if (txt_ciprefix("tran", plot.shortName)) {
        // The time axis of a transient run is not grown past the run's own start and stop.
        if (const std::optional<TransientSpan> span = dataHooks.transientSpan()) bounds = {span->start, span->stop};
    }
    const double x = plot.scale()->data.realAt(length - 1);
    bool changed = grow(graph.xAxis.data, x, xGrowth, bounds, 'x');
    for (const GraphVector& curve : graph.vectors) {
        if (curve.vector->length() < length) continue;
        // The |= still calls grow when an earlier axis or curve has changed, so that the limits
        // take in every curve. A short-circuiting || would skip the rest.
        changed |= grow(graph.yAxis.data, curve.vector->data.realAt(length - 1), yGrowth, {-HUGE_VAL, HUGE_VAL}, 'y');
    }
    if (changed) {
        gr_waitkey(graph, "Resizing screen");
        gr_rescale(graph);
    } else {
        for (const GraphVector& curve : graph.vectors) {
            if (curve.length() < length) continue;
            gr_plotseg(graph, curve, curve.at(length - 1), curve.at(length - 2), static_cast<long>(length - 1));
        }
    }
    gr_flush();
}

// Whether the record's graph belongs to an earlier run, which this one has replaced.
bool isStale(const Graph& graph, const Plot& plot) {
    // A plot that no longer exists locks to null, which differs from &plot and so counts as stale
    // too.
    return graph.vectors.empty() || graph.vectors.front().vector->plot.lock().get() != &plot;
}

// Opens the record's graph or extends it by one point. A record without a graph gets one at any
// point from the 20th on, and since createGraph passes whole vectors, there is nothing to extend
// in that call.
void iplot(Plot& plot, DebugRecord& record) {
    // After one failure the plot rests until db_runend clears the set; otherwise every further
    // point would try to open a graph again.
    if (watch.failed.contains(record.number)) return;
    const VectorRef scale = plot.scale();
    const std::size_t length = scale ? scale->length() : 0;
    const VectorChain vectors = db_markvecs(plot, record);
    if (vectors.empty() || !scale) return;
    graf("Entering iplot, len = %d\n\r", length);
    if (length < firstDrawnPoint) return;

    GraphRef graph = record.graph ? gr_graphbyid(record.graph) : nullptr;
    // Within one run a graph opens at the 20th point at the earliest, so one that already exists
    // at that length comes from before.
    if (graph && (length == firstDrawnPoint || isStale(*graph, plot))) {
        record.graph = 0;
        gr_dropgraph(graph->id);
        graph = nullptr;
    }
    if (!graph) {
        record.graph = 0;
        if (!createGraph(plot, scale, vectors, record)) watch.failed.insert(record.number);
        return;
    }

    // A window that was closed while the run was paused opens again with all that the graph holds.
    if (!currentDevice->isOpen(*graph)) {
        // Unlike a failed creation this is not remembered, so the next point tries again.
        if (!disp_openGraph(*graph)) return;
        gr_rescale(*graph);
    }
    extendGraph(plot, *graph, length);
}

std::string db_traceline(const Vector& vector, std::size_t index) {
    std::string line = txt_format("%12s:", vector.name);
    // With an empty or absent scale, trace passes 0 - 1, which wraps to the largest index. The
    // line then holds just the name.
    if (index >= vector.length()) return line;
    const Complex value = vector.data.at(index);
    line += db_numfield(value.real());
    if (!vector.isReal()) line += txt_format(", %s", db_numfield(value.imag()));
    return line;
}

void trace(const Plot& plot, const DebugRecord& record) {
    const VectorChain vectors = db_markvecs(plot, record);
    const VectorRef scale = plot.scale();
    const std::size_t length = scale ? scale->length() : 0;
    // Going through the plot's vectors instead of the chosen ones prints each in plot order and
    // once, even when a record names it twice.
    for (const VectorRef& vector : plot.vectors) {
        if (std::ranges::find(vectors, vector) == vectors.end()) continue;
        if (length <= 1 || watch.headerShown <= 0 || watch.headerState < 0) {
            watch.headerShown = watch.headerState = 1;
            printTo(stdout, "\tExecution trace (remove with the \"delete\" command)\n");
            if (scale) printTo(stdout, "%s\n", db_traceline(*scale, length - 1));
        }
        if (vector != scale) printTo(stdout, "%s\n", db_traceline(*vector, length - 1));
    }
}

}  // namespace

// The padding gives room to cut from: 1.5 comes out as three blanks and 1.5, with the point in
// column five. For -1234.5 that cut would fall behind the minus, so the sign's place wins and the
// point moves to column six.
std::string db_numfield(double value) {
    const std::string text = txt_format("    % .5g", value);
    const std::size_t point = text.find('.');
    const std::size_t sign = text.find('-');
    if (point != text.npos) return text.substr(std::min(point - 4, sign));
    // Without a point, 5 becomes three blanks and 5, and 100 one blank and 100. Longer texts such
    // as 1000 or 1e+06 are kept whole.
    if (text.size() < 9) return text.substr(text.size() - 4);
    return text.substr(std::min<std::size_t>(4, sign));
}

void db_clearhdr() {
    watch.headerShown = watch.headerState = -1;
}

void db_onpoint(Plot& plot) {
    watch.headerShown = 0;
    for (DebugRecord& record : debugRecords) {
        if (record.kind == DebugKind::Iplot) iplot(plot, record);
        if (record.kind == DebugKind::Trace) trace(plot, record);
    }
}

void db_runend() {
    std::erase_if(debugRecords, [](const DebugRecord& record) {
        // An ended plot's record is removed together with its graph; one that has no graph id
        // stays in the list.
        if (record.kind != DebugKind::EndedIplot || record.graph == 0) return false;
        if (gr_graphbyid(record.graph)) gr_dropgraph(record.graph);
        return true;
    });
    for (DebugRecord& record : debugRecords) {
        if (record.kind != DebugKind::Iplot) continue;
        // There is no graph when, for instance, the run stopped short of 20 points or the graph
        // could not be opened.
        const GraphRef graph = record.graph ? gr_graphbyid(record.graph) : nullptr;
        if (!graph) {
            printErr("Warning: iplot %d was not executed.\n", record.number);
            record.graph = 0;
            continue;
        }
        // The graph keeps what the run has left, as it is now.
        VectorRef scale;
        // One copy of the scale, made from the first curve, serves all of them. This relies on
        // createGraph having given every curve the same scale.
        for (GraphVector& curve : graph->vectors) {
            curve.vector = std::make_shared<Vector>(vec_clone(*curve.vector));
            if (!scale) scale = std::make_shared<Vector>(vec_clone(*curve.scale));
            curve.scale = scale;
        }
        // The graph stands on its own from here, and the record enters the next run without one.
        record.graph = 0;
    }
    watch.failed.clear();
    currentDevice->showOutput();
}

}  // namespace zarel
