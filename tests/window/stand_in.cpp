/*
 * Puts a scripted desktop under the real program, so that tests can drive its windows and read
 * back the result. The table of callbacks and the tests share the one global standIn: callbacks
 * record there what was shown, and take their answers and events from it. loadRcDeck installs the
 * table before it starts the simulator and the screen, and on later calls just resets the state
 * and loads the deck again.
 */
#include "stand_in.h"

#include <cstdio>

#include "control/circuits.h"
#include "control/deck_loader.h"
#include "control/shell_link.h"
#include "control/wiring.h"
#include "devices/device_table.h"
#include "graphics/display.h"
#include "graphics/screen/hooks.h"
#include "graphics/screen/qvt_library.h"
#include "shell/evaluate.h"
#include "support/rc_deck.h"
#include "util/streams.h"

namespace zarel::test {

namespace {

const WindowSystem standInSystem{
    .connect = [] { return true; },
    .create = [](const std::string&) {},
    .destroy = [] { standIn.readout.reset(); },
    .clientSize = [] { return standIn.size; },
    .show =
        [](const Surface& surface) {
            standIn.shown = surface;
            ++standIn.showCount;
            if (ft_currentcircuit && ft_currentcircuit->runInProgress()) ++standIn.showsDuringRuns;
        },
    .setPointer = [](PointerShape) {},
    .relabel = [](MenuCommand, const std::string&) {},
    .askTracesToAdd = [](std::span<const std::string>) { return standIn.tracesToAdd; },
    .askTraceToRemove =
        [](std::span<const std::string> traces) {
            standIn.offeredTraces.assign(traces.begin(), traces.end());
            return standIn.traceToRemove;
        },
    .showAbout = [](const std::string&) {},
    .showMessage = [](const std::string&, const std::string& text) { standIn.message = text; },
    .showReadout = [](const ReadoutLines& lines) { standIn.readout = lines; },
    .closeReadout = [] { standIn.readout.reset(); },
    .nextEvent = [](EventWait wait) -> std::optional<WindowEvent> {
        if (standIn.script.empty()) {
            // With the script empty, these two waits come back without an event; another kind of
            // wait gets the close request instead of blocking forever.
            if (wait == EventWait::Never || wait == EventWait::ForEventOrInput) return std::nullopt;
            return WindowEvent{.kind = EventKind::CloseRequest};
        }
        // The step leaves the queue before it runs, so an action may add steps or reset standIn
        // without destroying the function being executed.
        const auto step = std::move(standIn.script.front());
        standIn.script.pop_front();
        return step();
    },
};

}  // namespace

void StandIn::then(WindowEvent event) {
    script.push_back([event] { return std::optional(event); });
}

void StandIn::look(std::function<void()> action) {
    script.push_back([action = std::move(action)] {
        action();
        return std::optional<WindowEvent>();
    });
}

void loadRcDeck() {
    static bool started = false;
    if (!started) {
        started = true;
        screenHooks.windows = &standInSystem;
        connectShell(startSimulator(deviceTable()));
        disp_startScreen();
    }
    resetDesktop();
    // The cast is needed because fmemopen takes a non-const buffer; mode "r" doesn't write to it.
    std::FILE* deck = fmemopen(const_cast<char*>(rcChargingDeck), std::char_traits<char>::length(rcChargingDeck), "r");
    inp_loaddeck(deck, LoadAs::Circuit);
    std::fclose(deck);
}

void resetDesktop() {
    // Closing comes first, so that whatever the callbacks record meanwhile is wiped too.
    qvtlib_close();
    standIn = {};
}

void command(const std::string& line) {
    cp_evloop(line);
}

GraphRef newestGraph() {
    constexpr int enough = 10000;
    // Counts down, so the highest id in use wins; a graph with an id above the limit isn't found.
    for (int id = enough; id > 0; --id) {
        if (GraphRef graph = gr_graphbyid(id)) return graph;
    }
    return nullptr;
}

Rgb shownAt(Pixel device) {
    // Device y grows upwards, surface rows downwards: at height 480, y = 1 is the bottom row 479
    // and y = 480 the top row 0.
    return standIn.shown[{device.x, standIn.size.height - device.y}];
}

}  // namespace zarel::test
