// The whole program in the test, with a stand-in for the desktop: it keeps what the window is given to show, answers
// the dialogs as the test has told it, and hands the plot window a script of events.
//
// A step of the script may also just look at the window: then it gives no event. When the script has run out, the
// window is asked to close, so that a plot command always returns.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "graphics/graph.h"
#include "window/window_system.h"

namespace zarel::test {

struct StandIn {
    ScreenSize size{640, 480};
    std::deque<std::function<std::optional<WindowEvent>()>> script;

    Surface shown;
    int showCount = 0;
    int showsDuringRuns = 0;
    std::optional<ReadoutLines> readout;  // while it is open
    std::string message;                  // of the last message box

    std::optional<std::string> tracesToAdd;
    std::optional<std::string> traceToRemove;
    std::vector<std::string> offeredTraces;  // by the last dialog to remove one

    // The steps that give an event.
    void then(WindowEvent event);
    void command(MenuCommand command) { then({.kind = EventKind::Command, .command = command}); }

    // A step that only looks.
    void look(std::function<void()> action);
};

inline StandIn standIn;

// Starts the program once, with the stand-in as its desktop, and loads the RC deck, which has run no analysis yet.
void loadRcDeck();

// A fresh stand-in, without a window.
void resetDesktop();

// Runs a command line as the shell would.
void command(const std::string& line);

// The graph that the window shows last.
GraphRef newestGraph();

// A pixel of the picture, by device coordinates.
Rgb shownAt(Pixel device);

}  // namespace zarel::test
