#include "data/output.h"

#include <algorithm>
#include <utility>

#include "data/hooks.h"
#include "data/output_items.h"
#include "data/plot.h"
#include "data/raw/run_file.h"
#include "engine/analysis.h"
#include "engine/front_end.h"
#include "shell/clock.h"
#include "shell/variables.h"
#include "util/interrupt.h"

namespace zarel {

// One analysis between the opening and the closing of its plot. Its results go to the file, or else to the plot, which
// the user may destroy, in whole or in part, while the run is paused.
struct OutputRun {
    // The way to a saved device parameter, which few columns have.
    struct Probe {
        DeviceProbe value;
        std::string request;  // as the user wrote it
        bool warned = false;  // that it has none
    };

    // A run has a column for each of its outputs, so it keeps only what every point needs.
    struct Column {
        std::weak_ptr<Vector> vector;
        Uid name;  // the engine's, which the circuit keeps; none for a device parameter
        int engineIndex = referenceIndex;
        int probe = noProbe;  // the place of a device parameter's probe
    };
    static constexpr int noProbe = -1;

    std::string_view outputName(const Column& column) const {
        return column.probe == noProbe ? column.name.text() : std::string_view(probes[column.probe].request);
    }

    SimCircuit& circuit;
    bool hasReference;
    std::vector<Column> columns;
    std::vector<Probe> probes;
    std::vector<Complex> row;  // for a run into a file, the values of the newest point, one for each column
    std::size_t points = 0;
    std::shared_ptr<RunFile> file;
    std::weak_ptr<Plot> plot;
};

namespace {

constexpr std::string_view anonymousCircuit = "circuit name";

// A breakpoint has been met, or the run's file cannot be written.
bool stopRequested = false;

void beginSection(OutputRun& run, std::string_view title, std::string_view plotName, bool complex) {
    std::vector<RunVariable> variables;
    variables.reserve(run.columns.size());
    for (const OutputRun::Column& column : run.columns) {
        const std::string_view name = run.outputName(column);
        variables.push_back({vectorNameOf(name), vectorTypeOf(name)});
    }
    run.file->OUTrawHeader(title, plotName, complex, std::move(variables));
    if (run.file->failed()) stopRequested = true;
}

void beginPlot(OutputRun& run, std::string_view title, std::string_view plotName, bool complex) {
    const PlotRef plot = plot_create(plotName, title);
    plot->hasReference = run.hasReference;
    plot_link(plot);
    run.plot = plot;
    plot->vectors.reserve(run.columns.size());
    for (OutputRun::Column& column : run.columns) {
        const std::string_view name = run.outputName(column);
        column.vector = vec_new({.name = vectorNameOf(name),
                                 .type = vectorTypeOf(name),
                                 .permanent = true,
                                 .data = complex ? Samples(std::vector<Complex>{}) : Samples()});
    }
}

// A column for each item, with a probe for a device parameter. The items are used up, and freed before the run makes
// a vector for each column. `complex` tells whether any of the engine's outputs is complex.
void addColumns(OutputRun& run, const PlotRequest& request, std::vector<OutputItem> items, bool& complex) {
    run.columns.reserve(items.size());
    for (OutputItem& item : items) {
        OutputRun::Column& column = run.columns.emplace_back();
        if (const DeviceParameter* wanted = item.deviceParameter.get()) {
            column.probe = static_cast<int>(run.probes.size());
            run.probes.push_back(
                {.value = dataHooks.probeDevice(request.ckt, wanted->device, wanted->parameter, wanted->selector),
                 .request = std::move(item.name)});
        } else if (item.engineIndex == referenceIndex) {
            column.name = request.reference;
        } else {
            column.name = request.outputs[item.engineIndex];
            column.engineIndex = item.engineIndex;
            complex = request.kind == ValueKind::Complex;
        }
    }
}

ErrorCode OUTsetup(const PlotRequest& request, std::string_view title, OutputRun*& handle) {
    if (cp_getflag("printinfo")) printErr("(debug printing enabled)\n");

    const AnalysisType& analysis = typeOf(request.job);
    OfferedOutputs offered{.analysis = analysis.name, .names = {request.outputs.begin(), request.outputs.end()}};
    if (request.reference) offered.reference = request.reference.text();
    std::vector<OutputItem> items = selectOutputs(offered, dataHooks.collectSaves());
    if (!offered.names.empty() && items.size() == (request.reference ? 1 : 0)) {
        printErr("Error: no data saved for %s; analysis not run\n", analysis.description);
        return NotFound;
    }

    std::shared_ptr<RunFile> file = dataHooks.rawDestination();
    const std::size_t rowLength = file ? items.size() : 0;  // a run into a plot appends to its vectors directly
    auto run = std::make_unique<OutputRun>(OutputRun{.circuit = request.ckt,
                                                     .hasReference = offered.reference.has_value(),
                                                     .row = std::vector<Complex>(rowLength),
                                                     .file = std::move(file)});
    bool complex = false;
    addColumns(*run, request, std::move(items), complex);
    (run->file ? beginSection : beginPlot)(*run, title, request.name, complex);
    handle = run.release();
    return Ok;
}

ErrorCode OUTpOpen(const PlotRequest& request, OutputRun*& run) {
    return OUTsetup(request, dataHooks.circuitName(request.ckt).value_or(std::string(anonymousCircuit)), run);
}

ErrorCode OUTwOpen(const PlotRequest& request, OutputRun*& run) {
    return OUTsetup(request, anonymousCircuit, run);
}

// The value of a saved device parameter or statistic. One without a value gives 0, so that the rows stay in step.
Complex OUTspecialValue(OutputRun& run, OutputRun::Probe& probe) {
    if (const std::optional<Complex> value = probe.value()) return *value;
    const std::string_view name = probe.request;
    if (const std::optional<double> value = numberIn(dataHooks.statistic(run.circuit, name.substr(1)))) return *value;
    if (!std::exchange(probe.warned, true)) printErr("Warning: no value for %s; 0 recorded\n", name);
    return 0;
}

template <class Element>
Complex valueOf(OutputRun& run, OutputRun::Column& column, double reference, std::span<const Element> values) {
    if (column.probe != OutputRun::noProbe) return OUTspecialValue(run, run.probes[column.probe]);
    return column.engineIndex == referenceIndex ? reference : values[column.engineIndex];
}

void appendValue(Vector& vector, Complex value) {
    if (vector.details) vector.setDimensions({});  // a shape given during a pause no longer fits
    if (vector.isReal()) {
        vector.data.push_back(value.real());
    } else {
        vector.data.push_back(value);
    }
}

// Every column's value of the point goes into the row of the file, or else onto the column's vector while the plot
// is there. Each value is taken either way, so that the probes see every point.
template <class Element>
void recordPoint(OutputRun& run, const Plot* plot, double reference, std::span<const Element> values) {
    if (run.file) {
        std::ranges::transform(run.columns, run.row.begin(),
                               [&](OutputRun::Column& column) { return valueOf(run, column, reference, values); });
        return;
    }
    for (OutputRun::Column& column : run.columns) {
        const Complex value = valueOf(run, column, reference, values);
        if (!plot) continue;
        if (const VectorRef vector = column.vector.lock()) appendValue(*vector, value);
    }
}

ErrorCode OUTpData(OutputRun& run, double reference, PointValues values) {
    ++run.points;
    const PlotRef plot = run.plot.lock();
    std::visit([&](auto elements) { recordPoint(run, plot.get(), reference, elements); }, values);
    if (run.file) {
        run.file->addPoint(run.row);
        if (run.file->failed()) stopRequested = true;
    } else if (plot) {
        dataHooks.pointAdded(*plot);
    }
    if (!dataHooks.checkBreakpoints(plot.get(), run.points)) stopRequested = true;
    return Ok;
}

ErrorCode OUTclose(OutputRun& run) {
    const std::unique_ptr<OutputRun> owned(&run);
    if (run.file) {
        run.file->OUTrawFinish();
    } else {
        dataHooks.runEnded();
    }
    return Ok;
}

ErrorCode OUTsetGrid(OutputRun& run, Uid name, GridAttribute attribute) {
    const bool logarithmic = attribute == GridAttribute::Logarithmic;
    if (!logarithmic && attribute != GridAttribute::Linear) return Unsupported;
    for (std::size_t i = 0; i < run.columns.size(); ++i) {
        if (name ? run.outputName(run.columns[i]) != name.text() : i != 0) continue;
        if (const VectorRef vector = run.columns[i].vector.lock()) {
            vector->grid = logarithmic ? GridKind::XLog : GridKind::Linear;
        } else if (run.file && (name || run.hasReference)) {
            run.file->setLogGrid(i, logarithmic);
        }
    }
    return Ok;
}

bool OUTcheckPause() {
    if (!interruptFlags.interrupted && !stopRequested) return false;
    interruptFlags.interrupted = 0;
    stopRequested = false;
    return true;
}

std::string_view nameOf(Severity severity) {
    switch (severity) {
        case Severity::Warning: return "Warning";
        case Severity::Fatal: return "Fatal error";
        case Severity::Panic: return "Panic";
        case Severity::Note: break;
    }
    return "Note";
}

void OUTreport(Severity severity, std::string_view message) {
    if (severity == Severity::Note && cp_getflag("printinfo")) return;
    printErr("%s: %s\n", nameOf(severity), message);
    std::fflush(cp_errorstream);
}

// Windows and domains make no difference to what is recorded.
ErrorCode ignore(OutputRun&) {
    return Ok;
}

}  // namespace

FrontEndCallbacks outputCallbacks() {
    return {
        .OUTcheckPause = OUTcheckPause,
        .OUTelapsed = OUTelapsed,
        .OUTreport = OUTreport,
        .OUTpOpen = OUTpOpen,
        .OUTpData = OUTpData,
        .OUTwOpen = OUTwOpen,
        .OUTwScale = ignore,
        .OUTwPoint = ignore,
        .OUTwClose = ignore,
        .OUTclose = OUTclose,
        .OUTdomOpen = ignore,
        .OUTdomClose = ignore,
        .OUTsetGrid = OUTsetGrid,
    };
}

void OUTclearStop() {
    stopRequested = false;
}

}  // namespace zarel
