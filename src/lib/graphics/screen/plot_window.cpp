/*
 * Owns the state of the single plot window and serves its events in one of two ways. plotwin_run
 * waits in a loop and passes events to an Exploration, while plotwin_showOutput,
 * plotwin_offerOutput and plotwin_awaitInput serve a window without such a loop. An empty window
 * means that it is closed. Serving events can close it, so code that goes on afterwards has to
 * test it again.
 */
#include "graphics/screen/plot_window.h"

#include <chrono>
#include <cstdio>

#include "data/debug_record.h"
#include "graphics/screen/exploration.h"
#include "graphics/screen/hooks.h"
#include "graphics/screen/qvt_library.h"
#include "shell/host.h"
#include "util/format.h"
#include "util/interrupt.h"
#include "util/scope.h"

namespace zarel {

namespace {

using Clock = std::chrono::steady_clock;

// Showing the picture costs far more than a point of a run.
constexpr std::chrono::milliseconds showInterval{50};

struct PlotWindow {
    std::vector<int> graphs;  // the ids of those that are drawn in it
    Clock::time_point lastShown = Clock::now();
    bool outputPending = false;
};

std::optional<PlotWindow> window;
// While plotwin_run waits, plotwin_showOutput does nothing. A replot inside the loop thus neither
// shows a half-drawn picture nor takes events away from the loop.
bool loopRunning = false;

bool belongsToRun(int graph) {
    return std::ranges::any_of(debugRecords, [&](const DebugRecord& record) { return record.graph == graph; });
}

// An incremental plot may have dropped its graph itself.
void dropGraph(int id) {
    if (gr_graphbyid(id)) gr_dropgraph(id);
}

void dropFinishedGraphs() {
    std::erase_if(window->graphs, [](int id) {
        if (belongsToRun(id)) return false;
        dropGraph(id);
        return true;
    });
}

bool asksToClose(const WindowEvent& event) {
    return event.kind == EventKind::CloseRequest || event.command == MenuCommand::Exit;
}

void plotwin_aboutDialog() {
    windowSystem().showAbout(txt_format("%s %s", shellHost().simulatorName, shellHost().simulatorVersion));
}

// Handles the events of a window that has no plot command behind it. Closing it ends its incremental plots.
void serveInPassing(EventWait wait) {
    while (const std::optional<WindowEvent> event = windowSystem().nextEvent(wait)) {
        if (event->command == MenuCommand::About) plotwin_aboutDialog();
        if (!asksToClose(*event)) continue;
        // Empties the list before dropping, so that plotwin_destroy, reached through qvtlib_close,
        // finds no graphs left. Unlike dropFinishedGraphs, this also drops those that belong to a
        // run.
        for (const int id : std::exchange(window->graphs, {})) dropGraph(id);
        return qvtlib_close();
    }
}

void showPicture() {
    windowSystem().show(qvtlib_target());
    window->outputPending = false;
}

}  // namespace

bool plotwin_isOpen() {
    return window.has_value();
}

void plotwin_create() {
    const std::optional<std::string> circuit = screenHooks.newestCircuit();
    windowSystem().create(circuit ? txt_format("%s - %s", windowCaption, *circuit) : windowCaption);
    window.emplace();
}

void plotwin_destroy() {
    if (!window) return;
    dropFinishedGraphs();
    window.reset();
    windowSystem().destroy();
}

void plotwin_adoptGraph(const Graph& graph) {
    // Takes the graph off the list first; otherwise dropFinishedGraphs could drop the very graph
    // that is being drawn.
    std::erase(window->graphs, graph.id);
    dropFinishedGraphs();
    window->graphs.push_back(graph.id);
}

bool plotwin_holdsGraph(const Graph& graph) {
    return window && std::ranges::count(window->graphs, graph.id) > 0;
}

void plotwin_run(const GraphRef& graph, const PlotCommand& request) {
    if (!window) return;  // closed while the graph was being drawn
    const ScopedValue running(loopRunning, true);
    // Runs on every way out, an interrupt included. It is declared after running, so loopRunning
    // is still true while the window closes.
    const ScopeExit close(qvtlib_shutdown);
    // Flushes all output streams, so that text printed before the plot appears before the wait.
    std::fflush(nullptr);

    Exploration exploration(graph, request);
    for (;;) {
        const std::optional<WindowEvent> event = windowSystem().nextEvent(EventWait::ForEvent);
        // Comes before the test for an event, because the wait may also end without one.
        throwIfInterrupted();
        if (!event) continue;
        if (asksToClose(*event)) return;
        event->command == MenuCommand::About ? plotwin_aboutDialog() : exploration.handle(*event);
    }
}

void plotwin_showOutput() {
    if (!window || loopRunning) return;
    showPicture();
    serveInPassing(EventWait::Never);
    // The user may have closed the window just now. Taking the time here counts the interval from
    // the end of the showing.
    if (window) window->lastShown = Clock::now();
}

void plotwin_offerOutput() {
    if (!window) return;
    window->outputPending = true;
    // Output offered 20 ms after the last showing stays pending, and an offer at 60 ms shows both.
    // If no further offer comes, plotwin_awaitInput shows the rest.
    if (Clock::now() - window->lastShown >= showInterval) plotwin_showOutput();
}

void plotwin_awaitInput() {
    if (!window) return;
    if (window->outputPending) showPicture();
    serveInPassing(EventWait::ForEventOrInput);
}

}  // namespace zarel
