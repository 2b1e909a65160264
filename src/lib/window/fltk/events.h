// The queue into which the widgets put what the user does, and the waiting for it.
#pragma once

#include <optional>

#include "window/window_system.h"

namespace zarel::fltk {

void postEvent(const WindowEvent& event);

// Posts the key that is being handled if it is the left or the right arrow, and tells whether it was.
bool postArrowKey();

void discardEvents();

std::optional<WindowEvent> nextEvent(EventWait wait);

// Lets the toolkit work until something has happened, or for a moment. False once an interrupt has arrived.
bool serveToolkit();

}  // namespace zarel::fltk
