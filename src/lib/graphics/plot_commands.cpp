/*
 * Turns the words of a plot command into curves with axis limits, then draws them as a graph or
 * prints them as characters. newRequest separates the keywords from the words, preparePlot
 * evaluates the words, copies the data and sets the limits, and drawCurves or ft_agraf produces
 * the result. The variable remembered carries keywords from one command to the next: newRequest
 * replaces it, and preparePlot and resampleTransient adjust it later, so those two must run after
 * newRequest. A hardcopy takes the same path as a screen plot, with the current device exchanged
 * around it. Failure travels upwards as an empty optional, a null graph or false.
 */
#include "graphics/plot_commands.h"

#include <cmath>
#include <map>

#include "data/expressions/evaluator.h"
#include "data/expressions/interpolation.h"
#include "data/expressions/parser.h"
#include "data/hooks.h"
#include "data/plot.h"
#include "graphics/ascii_plot.h"
#include "graphics/display.h"
#include "graphics/drawing.h"
#include "graphics/hooks.h"
#include "shell/input.h"
#include "shell/line.h"
#include "shell/system.h"
#include "shell/variables.h"
#include "util/format.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {

namespace {

// What the keywords of the last plot command were, for "samep".
PlotKeywords remembered;

// Decides by the name of the vector's type, not by the name of the vector.
bool isPoleOrZero(const Vector& vector) {
    const std::string name = vtype_name(vector.type);
    return name == "pole" || name == "zero";
}

// The smallest and largest finite values of the curves: of the real parts, or of the imaginary parts (real values
// count as themselves), or of the scales.
enum class Part { Real, Imaginary, Scale };

// Part::Scale dereferences curve.scale, so it must not be asked for once withoutScales has run.
// The result is none when no curve has a finite value.
std::optional<Limits> gr_minmax(const std::vector<Curve>& curves, Part part) {
    std::optional<Limits> range;
    for (const Curve& curve : curves) {
        const Vector& vector = part == Part::Scale ? *curve.scale : *curve.vector;
        for (std::size_t i = 0; i < curve.length(); ++i) {
            const Complex z = vector.data.at(i);
            const double value = part == Part::Imaginary && !vector.isReal() ? z.imag() : z.real();
            // An infinity or NaN would spoil the comparisons below and stretch the axis without
            // bound.
            if (!std::isfinite(value)) continue;
            if (!range) range = Limits{value, value};
            range->low = std::min(range->low, value);
            range->high = std::max(range->high, value);
        }
    }
    return range;
}

// The limits of one axis: given, or those of the data narrowed by the limits that the vectors carry.
Limits dataLimits(const std::vector<Curve>& curves, Part part, bool complexMode) {
    // Without a finite value the default Limits stand in; setLimits passes them through
    // usableLimits afterwards.
    Limits limits = gr_minmax(curves, part).value_or(Limits{});
    if (complexMode) return limits;
    for (const Curve& curve : curves) {
        const VectorDetails& details = *(part == Part::Scale ? *curve.scale : *curve.vector).details;
        // A carried limit can narrow the range but not widen it: data from 0 to 10 with a lower
        // limit of 2 start at 2, while a lower limit of -5 changes nothing. With several curves
        // the tightest limit wins.
        if (details.lowerLimit && limits.low < *details.lowerLimit) limits.low = *details.lowerLimit;
        if (details.upperLimit && limits.high > *details.upperLimit) limits.high = *details.upperLimit;
    }
    return limits;
}

// Repeats the first sample so that a single number becomes a level line over its scale. The vector
// must have at least one sample; its name, type and other details are kept.
Vector paddedTo(const Vector& vector, std::size_t length) {
    Vector padded = vector;
    if (vector.isReal()) {
        padded.data = Samples(std::vector<double>(length, vector.data.real()[0]));
    } else {
        padded.data = Samples(std::vector<Complex>(length, vector.data.complex()[0]));
    }
    return padded;
}

// Keeps the points lo to hi - 1 of the indices, then every n-th of those left.
Samples trimmed(const Samples& data, const std::optional<double>& compress, const std::optional<Limits>& indices) {
    Samples result = data;
    if (indices) {
        const long lo = toInt(indices->low);
        const long hi = toInt(indices->high);
        const long length = static_cast<long>(result.size());
        // A range that fails these bounds is ignored and the data stay whole. With 10 points, lo 2
        // and hi 5 keep the points 2, 3 and 4.
        if (0 < lo && lo < hi && lo < length && hi > 1 && hi <= length) result = result.slice(lo, hi - lo);
    }
    if (compress) {
        const long n = toInt(*compress);
        const long length = static_cast<long>(result.size());
        // The length is that left after the index range. From 10 points, n = 3 keeps the points 0,
        // 3, 6 and 9; n = 1 would keep everything, and n at or above the length leaves the data as
        // they are.
        if (1 < n && n < length) {
            result.visit([&](auto values) {
                using Element = typename decltype(values)::value_type;
                std::vector<std::remove_const_t<Element>> kept;
                for (long i = 0; i < length; i += n) kept.push_back(values[i]);
                // The kept points are gathered in full before result is replaced, so nothing reads
                // values after its source has changed.
                result = Samples(std::move(kept));
            });
        }
    }
    return result;
}

// (z - 1) / (z + 1): the reflection coefficient of a normalised impedance.
Samples smithMapped(const Samples& data) {
    if (data.isReal()) {
        std::vector<double> values(data.real().begin(), data.real().end());
        // Real data stay real: 0 becomes -1, 1 becomes 0 and 3 becomes 0.5.
        for (double& v : values) v = (v - 1) / (v + 1);
        return values;
    }
    std::vector<Complex> values(data.complex().begin(), data.complex().end());
    for (Complex& z : values) {
        const double r = z.real();
        const double i = z.imag();
        // The quotient is multiplied out with the conjugate of z + 1, which makes the denominator
        // the real number d. For z = 1 + 1i, d is 5 and the result is 0.2 + 0.4i. The old parts
        // are kept in r and i because both are needed for both new parts.
        const double d = (r + 1) * (r + 1) + i * i;
        z = {(r * r + i * i - 1) / d, 2 * i / d};
    }
    return values;
}

// Looks at the tree as well as the text, so an expression written vs counts as the separator only
// when it consists of one placeholder leaf.
bool isVs(const Expression& expression) {
    if (expression.text != "vs" || expression.tree.size() != 1) return false;
    const Leaf* leaf = std::get_if<Leaf>(&expression.tree.front());
    return leaf && leaf->isPlaceholder();
}

// Never returns an empty chain, which lets callers take front() without a check.
std::optional<VectorChain> evaluated(const Expression& expression) {
    VectorChain chain;
    for (Vector& vector : ft_values(expression)) chain.push_back(std::make_shared<Vector>(std::move(vector)));
    if (chain.empty()) return std::nullopt;
    return chain;
}

// The vectors of the words with their scales: after "vs" the next expression is the scale of all since the last.
std::optional<std::vector<Curve>> evaluateCurves(const WordChain& words) {
    const std::vector<Expression> expressions = ft_parselist(words, NameCheck::Off);
    if (expressions.empty()) return std::nullopt;

    std::vector<Curve> curves;
    // Index of the first curve that no vs has reached yet. In "a b vs t c", the vs gives t to a
    // and b and moves group to 2, so c keeps a null scale until the second pass below.
    std::size_t group = 0;
    for (std::size_t i = 0; i < expressions.size(); ++i) {
        if (!isVs(expressions[i])) {
            const std::optional<VectorChain> chain = evaluated(expressions[i]);
            if (!chain) return std::nullopt;
            for (const VectorRef& vector : *chain) curves.push_back({vector, nullptr});
            continue;
        }
        if (curves.empty()) {
            printErr("Error: misplaced vs arg\n");
            return std::nullopt;
        }
        // Steps onto the expression after vs, so that the loop does not take the scale for another
        // curve.
        if (++i == expressions.size()) {
            printErr("Error: missing vs arg\n");
            return std::nullopt;
        }
        const std::optional<VectorChain> scale = evaluated(expressions[i]);
        if (!scale) return std::nullopt;
        // If the scale expression yields several vectors, the first one serves the whole group.
        for (; group < curves.size(); ++group) curves[group].scale = scale->front();
    }

    // The rows of matrices, and the scales of those without one.
    std::vector<Curve> flat;
    for (const Curve& curve : curves) {
        if (curve.vector->length() == 0) {
            printErr("Error: %s: no such vector\n", curve.vector->name);
            return std::nullopt;
        }
        for (const VectorRef& row : vec_unfold(curve.vector)) {
            Curve entry{row, curve.scale};
            if (!entry.scale) entry.scale = scaleOf(*row);
            // The last resort is the row itself, so an entry leaves here with a scale that is not
            // null. applyVectorDefaults, dataLimits and graphCopies dereference it without a
            // check.
            if (!entry.scale) entry.scale = row;
            const PlotRef plot = row->plot.lock();
            // Compares identity, not values, and so has to happen before graphCopies puts a copy
            // in place of the scale. The flag travels on with the copied curve.
            entry.isSweep = plot && entry.scale == plot->scale();
            flat.push_back(std::move(entry));
        }
    }
    return flat;
}

// Takes the curves by value, so the caller's own list keeps its scales.
std::vector<Curve> withoutScales(std::vector<Curve> curves) {
    for (Curve& curve : curves) curve.scale = nullptr;
    return curves;
}

// Lets the vectors choose the grid and plot type where no keyword or variable did. Where no vector
// asks for anything special, the type already in the keywords stands.
void applyVectorDefaults(const std::vector<Curve>& curves, PlotKeywords& keywords) {
    if (!keywords.gridChosen) {
        GridKind& grid = keywords.gridType;
        if (std::ranges::any_of(curves, [](const Curve& c) { return c.scale->grid == GridKind::XLog; })) {
            grid = GridKind::XLog;
        }
        if (std::ranges::any_of(curves, [](const Curve& c) { return c.vector->grid == GridKind::YLog; })) {
            // Builds on the grid found so far: a logarithmic scale and a logarithmic vector
            // together give LogLog, a logarithmic vector alone gives YLog.
            grid = grid == GridKind::XLog || grid == GridKind::LogLog ? GridKind::LogLog : GridKind::YLog;
        }
        const auto circular = std::ranges::find_if(curves, [](const Curve& c) { return isCircular(c.vector->grid); });
        // Checked last, so that a polar or Smith grid overrides the logarithmic choices above.
        if (circular != curves.end()) grid = circular->vector->grid;
    }
    if (!keywords.plotTypeChosen) {
        // The first vector with a style other than lines decides for the whole plot.
        const auto styled =
            std::ranges::find_if(curves, [](const Curve& c) { return c.vector->plotStyle != PlotStyle::Lines; });
        if (styled != curves.end()) keywords.plotType = styled->vector->plotStyle;
    }
}

// The curves ready to draw, with the limits of their axes.
struct PlotData {
    std::vector<Curve> curves;
    bool complexMode = false;  // the curves are drawn in the complex plane, without their scales
    Limits x;
    Limits y;
};

// The graph's own copies of the curves: padded, trimmed and mapped as asked, a shared scale copied once.
std::vector<Curve> graphCopies(const std::vector<Curve>& curves, const PlotKeywords& k) {
    std::vector<Curve> copies;
    // Keyed by the original scale. Curves that shared a scale share its copy too, and it is
    // trimmed once rather than once per curve.
    std::map<const Vector*, VectorRef> scales;
    for (Curve curve : curves) {
        Vector vector = *curve.vector;
        // Padding comes before trimming, so that a single value passes through the same index
        // range and compression as its scale.
        if (vector.length() == 1) vector = paddedTo(vector, curve.scale->length());
        // The lookup creates a null entry the first time a scale is met, and the reference lets
        // the new copy be stored straight into the map.
        VectorRef& scale = scales[curve.scale.get()];
        if (!scale) {
            scale = std::make_shared<Vector>(vec_clone(*curve.scale));
            scale->data = trimmed(scale->data, k.xCompress, k.xIndices);
        }
        vector.data = trimmed(vector.data, k.xCompress, k.xIndices);
        // Applies to Smith and not to SmithGrid, whose data are plotted as they stand. It happens
        // before setLimits, which therefore sees the mapped values.
        if (k.gridType == GridKind::Smith) {
            if (vector.isReal()) printErr("Warning: plotting real data \"%s\" on a smith grid\n", vector.name);
            vector.data = smithMapped(vector.data);
        }
        curve.vector = std::make_shared<Vector>(std::move(vector));
        curve.scale = scale;
        copies.push_back(curve);
    }
    return copies;
}

// Limits: given, or those of the data, and apart. A polar grid is centred and holds every magnitude, a Smith chart
// the unit circle. False, with the reason said, when a logarithmic axis would reach zero or below.
bool setLimits(PlotData& plot, const PlotKeywords& k) {
    const std::vector<Curve> c = plot.complexMode ? withoutScales(plot.curves) : plot.curves;
    // In the complex plane y spans the imaginary parts and x the real parts; otherwise y spans the
    // real parts and x the scales. Part::Scale is thus not used on the curves stripped of their
    // scales.
    plot.y = k.yLimit.value_or(dataLimits(c, plot.complexMode ? Part::Imaginary : Part::Real, plot.complexMode));
    plot.x = k.xLimit.value_or(dataLimits(c, plot.complexMode ? Part::Real : Part::Scale, plot.complexMode));
    plot.x = usableLimits(plot.x);
    plot.y = usableLimits(plot.y);
    // Tests the limits after usableLimits, whether they came from a keyword or from the data.
    if (isLogarithmic(k.gridType, Axis::X) && plot.x.low <= 0) {
        printErr("Error: X values must be > 0 for log scale\n");
        return false;
    }
    if (isLogarithmic(k.gridType, Axis::Y) && plot.y.low <= 0) {
        printErr("Error: Y values must be > 0 for log scale\n");
        return false;
    }
    // Both limits have to be given to escape the circular adjustment; a single one is overwritten
    // below.
    if (k.xLimit && k.yLimit) return true;
    if (k.gridType == GridKind::Polar) {
        double m = std::max({std::abs(plot.x.low), std::abs(plot.x.high), std::abs(plot.y.low), std::abs(plot.y.high)});
        for (const Curve& curve : c) {
            for (std::size_t i = 0; i < curve.length(); ++i) {
                // The extremes of the two axes are not enough: a point at 3 + 4i reaches 3 and 4
                // along them but lies 5 from the centre, so both axes must run from -5 to 5.
                const double magnitude = std::abs(curve.vector->data.at(i));
                if (std::isfinite(magnitude)) m = std::max(m, magnitude);
            }
        }
        plot.x = plot.y = {-m, m};
    } else if (isSmith(k.gridType)) {
        plot.x = plot.y = {-1, 1};
    }
    return true;
}

// Common first half of the graph and character plots. It writes the grid and plot type finally
// used back into the request, where drawCurves and asciiPlot read them.
std::optional<PlotData> preparePlot(PlotCommand& request) {
    if (request.words.empty()) {
        printErr("Error: no vectors given\n");
        return std::nullopt;
    }
    std::optional<std::vector<Curve>> curves = evaluateCurves(request.words);
    if (!curves) return std::nullopt;
    PlotKeywords& k = request.keywords;
    applyVectorDefaults(*curves, k);
    // Whichever command draws, the types that the vectors gave are the ones that "samep" keeps next.
    remembered.gridType = k.gridType;
    remembered.plotType = k.plotType;

    PlotData plot;
    // The first curve sets the standard that the others must match, since pole-zero data go into
    // the complex plane and a plot has one mode for all its curves.
    const bool poleZero = isPoleOrZero(*curves->front().vector);
    if (std::ranges::any_of(*curves, [&](const Curve& c) { return isPoleOrZero(*c.vector) != poleZero; })) {
        printErr("Error: plot must be either all pole-zero or contain no poles or zeros\n");
        return std::nullopt;
    }
    // Must follow applyVectorDefaults, because a vector may have just turned the grid into a
    // circular one.
    plot.complexMode = poleZero || isCircular(k.gridType);
    plot.curves = graphCopies(*curves, k);
    if (!setLimits(plot, k)) return std::nullopt;
    return plot;
}

// Needs at least one curve. The result is null when gr_init fails.
GraphRef drawCurves(const PlotCommand& request, const PlotData& data) {
    const PlotKeywords& k = request.keywords;
    const Vector& first = *data.curves.front().vector;
    const VectorRef& firstScale = data.curves.front().scale;

    Graph setup;
    setup.gridType = k.gridType;
    setup.plotType = k.plotType;
    setup.noScale = data.complexMode;
    setup.command = request.command;
    setup.xAxis.data = data.x;
    setup.yAxis.data = data.y;
    setup.xAxis.delta = k.xDelta.value_or(0);
    setup.yAxis.delta = k.yDelta.value_or(0);
    setup.xAxis.unitType = firstScale->type;
    // Curves of mixed types, such as a voltage beside a current, leave the y axis without a unit.
    const bool sameType =
        std::ranges::all_of(data.curves, [&](const Curve& c) { return c.vector->type == first.type; });
    setup.yAxis.unitType = sameType ? first.type : VectorType::None;
    if (data.complexMode) {
        setup.xAxis.label = k.xLabel.value_or("real");
        setup.yAxis.label = k.yLabel.value_or("imag");
    } else {
        setup.xAxis.label = k.xLabel.value_or(firstScale->name);
        setup.yAxis.label = k.yLabel.value_or("");
    }
    const PlotRef plot = first.plot.lock();
    // A title keyword comes first, then the title of the first vector's plot. That plot is held
    // weakly and may be gone, hence the last alternative.
    const std::string title = k.title ? *k.title : plot ? plot->title : "(unknown)";
    setup.title = txt_format("%s: %s", currentPlot()->shortName, title);

    GraphRef graph = gr_allocgraph(std::move(setup));
    if (!gr_init(*graph)) return nullptr;
    // The scales are dropped here to agree with noScale, set above for the same mode.
    for (const Curve& curve : data.complexMode ? withoutScales(data.curves) : data.curves) {
        plotcurve(*graph, gr_addvector(*graph, curve), false);
    }
    return graph;
}

// The transient data on the regular grid of the analysis, when they come straight from its run.
std::optional<std::vector<double>> transientGrid(const std::vector<Curve>& curves) {
    const PlotRef& plot = currentPlot();
    const std::optional<std::string> circuit = graphicsHooks.currentCircuit();
    const std::optional<TransientSpan> span = dataHooks.transientSpan();
    const VectorRef scale = plot->scale();
    // The title of the current plot must equal the name of the current circuit; otherwise the time
    // span could belong to a different run than the data.
    if (!circuit || *circuit != plot->title || !span || plot->vectors.empty() || !scale || !scale->isReal()) {
        return std::nullopt;
    }
    const double length = span->stop - span->start;
    // Written as a negation so that a NaN is rejected along with a zero step or a step pointing
    // away from the stop time. A run shorter than one step has no grid either.
    if (!(length * span->step > 0) || length < span->step || !txt_ciprefix("tran", plot->shortName)) {
        return std::nullopt;
    }
    const bool ownData = std::ranges::all_of(curves, [&](const Curve& c) {
        // Compares the address of the samples, not their values. A scale that trimmed has thinned
        // out holds new samples and does not match, so compressed data are left alone.
        return c.vector->isReal() && c.scale && c.scale->data.real().data() == scale->data.real().data();
    });
    if (!ownData || scale->length() == 0) return std::nullopt;

    const auto [low, high] = std::ranges::minmax(scale->data.real());
    // Ten steps need eleven points, since both ends count; the extra half absorbs rounding in the
    // division.
    const long count = toInt(length / span->step + 1.5);
    std::vector<double> grid;
    for (long i = 0; i < count; ++i) {
        // Computed afresh from the index, so that rounding errors do not add up over a long run.
        const double t = span->start + i * span->step;
        // Half a step of tolerance keeps the end points despite rounding but drops times that the
        // run never reached. With step 1 and data ending at 5.3, the bound is 5.8 and the grid
        // stops at 5.
        if (t >= low - span->step / 2 && t <= high + span->step / 2) grid.push_back(t);
    }
    return grid;
}

// Returns true when there is nothing to resample, leaving the curves as they are. After false some
// curves may already be replaced, so the caller has to give up the plot.
bool resampleTransient(std::vector<Curve>& curves, PlotKeywords& keywords) {
    const std::optional<std::vector<double>> grid = transientGrid(curves);
    if (!grid || grid->size() < 2) return true;
    Vector scale = vec_clone(*curves.front().scale);
    scale.data = Samples(*grid);
    const VectorRef newScale = std::make_shared<Vector>(std::move(scale));
    for (Curve& curve : curves) {
        const std::size_t length = curve.length();
        const std::optional<std::vector<double>> values =
            ft_interpolate(curve.vector->data.real().first(length), curve.scale->data.real().first(length), *grid, 1);
        if (!values) {
            printErr("Error: can't interpolate %s\n", curve.vector->name);
            return false;
        }
        Vector resampled = *curve.vector;
        resampled.data = Samples(*values);
        // All curves share the one new scale, and the sweep flag is carried over from the old
        // curve.
        curve = {std::make_shared<Vector>(std::move(resampled)), newScale, curve.isSweep};
    }
    keywords.noInterp = true;
    // newRequest stored the keywords before this was known, so the copy kept for samep has to be
    // updated as well.
    remembered.noInterp = true;
    return true;
}

bool asciiPlot(PlotCommand& request) {
    std::optional<PlotData> data = preparePlot(request);
    if (!data) return false;
    PlotKeywords& k = request.keywords;
    std::vector<Curve>& curves = data->curves;
    // The limits in data were worked out before this step and are not computed again from the
    // resampled curves.
    if (!resampleTransient(curves, k)) return false;
    // The locked reference lives to the end of the function, which keeps the raw pointer given to
    // ft_agraf valid during the call.
    const PlotRef plot = curves.front().vector->plot.lock();
    ft_agraf({.x = data->x,
              .y = data->y,
              .curves = curves,
              .plot = plot ? plot.get() : currentPlot().get(),
              .xLog = isLogarithmic(k.gridType, Axis::X),
              .noInterp = k.noInterp});
    return true;
}

// The old keywords must be read before they are overwritten, since samep starts from them. They
// are replaced even if the command fails later on.
PlotCommand newRequest(const WordChain& words) {
    PlotCommand request = readPlotCommand(words, remembered);
    remembered = request.keywords;
    return request;
}

// Looks the id up first, because the graph may already be gone when the command gets here.
void dropIfPresent(int id) {
    if (gr_graphbyid(id)) gr_dropgraph(id);
}

}  // namespace

// Expects a request whose keywords have already been taken out of its words, as newRequest does.
GraphRef drawPlot(PlotCommand& request) {
    const std::optional<PlotData> data = preparePlot(request);
    return data ? drawCurves(request, *data) : nullptr;
}

// The graph is handed to the device only if drawing succeeded, but the flush happens either way.
void com_plot(const WordChain& args) {
    PlotCommand request = newRequest(args);
    const GraphRef graph = drawPlot(request);
    if (graph) currentDevice->presentGraph(graph, request);
    gr_flush();
}

bool ft_asciiplot(const WordChain& args) {
    PlotCommand request = newRequest(args);
    return asciiPlot(request);
}

// Same as ft_asciiplot, with the success flag discarded to fit the signature of a command.
void com_asciiplot(const WordChain& args) {
    ft_asciiplot(args);
}

void com_plorax(const WordChain&) {
    printErr("Sorry: plorax not available.\n");
}

// The first argument names the file and the rest are the plot words. Without arguments the output
// goes to a temporary file, and without plot words the user is asked for them.
void com_hardcopy(const WordChain& args) {
    const bool deleteAfter = findVariable("hcopydev") != nullptr;
    const bool temporary = args.empty();
    const std::string file = temporary ? tmpfile_name("hc") : args.front();
    const std::string device = cp_getvar<std::string>("hcopydevtype").value_or("plot5");

    // The test avoids stepping past the end of an empty argument list.
    WordChain words(args.empty() ? args.begin() : args.begin() + 1, args.end());
    if (words.empty()) {
        const std::optional<std::string> reply = cp_askfor("which variable ? ");
        // Leaves before the file name is set or the device switched, so there is nothing to undo.
        if (!reply) return;
        words = cp_expandline({*reply});
    }

    hardcopyFileName = file;
    if (!DevSwitch(device)) {
        // Clears the name again so that it does not linger after a failed switch.
        hardcopyFileName.reset();
        return;
    }
    PlotCommand request = newRequest(words);
    // The reply may expand to no words at all. That counts as a missing graph rather than an early
    // return, because the device still has to be switched back.
    const GraphRef graph = words.empty() ? nullptr : drawPlot(request);
    if (graph) gr_flush();
    // Comes before every return that follows, so the earlier device is restored even if drawing
    // failed. The graph is dropped afterwards, and the reference held here keeps its id readable
    // until then.
    const bool written = DevSwitchBack();
    if (graph) dropIfPresent(graph->id);
    if (!graph) return printTo(stdout, "com_hardcopy: graph not defined\n");
    // From here on the file has been written, so the hints below do not point to a missing one.
    if (!written) return;

    if (device == "plot5") {
        printOut("The file \"%s\" may be printed with the Unix \"plot\" command,\n", file);
        printOut("\tor by using the '-g' flag to the Unix lpr command.\n");
    } else if (device == "postscript") {
        printOut("The file \"%s\" may be printed on a postscript printer.\n", file);
    } else if (device == "QVT") {
        printOut("The file \"%s\" may be printed on a QVT device.\n", file);
    }
    // A file that the user named is never removed; a temporary one goes only if the variable
    // hcopydev is set.
    if (temporary && deleteAfter) std::remove(file.c_str());
}

}  // namespace zarel
