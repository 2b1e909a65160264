#include "window/fltk/events.h"

#include <FL/Fl.H>
#include <unistd.h>

#include <deque>

#include "util/interrupt.h"

namespace zarel::fltk {

namespace {

std::deque<WindowEvent> queue;

void waitForEvent(bool orInput) {
    bool readable = false;
    if (orInput) {
        const Fl_FD_Handler notice = [](int descriptor, void* flag) {
            *static_cast<bool*>(flag) = true;
            Fl::remove_fd(descriptor);  // an open menu would otherwise spin on it
        };
        Fl::add_fd(STDIN_FILENO, FL_READ, notice, &readable);
    }
    while (queue.empty() && !readable && serveToolkit()) {
    }
    Fl::remove_fd(STDIN_FILENO);
}

}  // namespace

void postEvent(const WindowEvent& event) {
    const bool comesInBursts = event.kind == EventKind::Resized || event.kind == EventKind::Drag;
    if (comesInBursts && !queue.empty() && queue.back().kind == event.kind) queue.pop_back();
    queue.push_back(event);
}

bool postArrowKey() {
    const int key = Fl::event_key();
    if (key != FL_Left && key != FL_Right) return false;
    postEvent({.kind = key == FL_Left ? EventKind::LeftArrow : EventKind::RightArrow, .shift = Fl::event_shift() != 0});
    return true;
}

void discardEvents() {
    queue.clear();
}

std::optional<WindowEvent> nextEvent(EventWait wait) {
    if (queue.empty()) Fl::check();
    if (wait != EventWait::Never) waitForEvent(wait == EventWait::ForEventOrInput);
    if (queue.empty()) return std::nullopt;
    const WindowEvent event = queue.front();
    queue.pop_front();
    return event;
}

bool serveToolkit() {
    // A signal ends the wait. The limit is for one that slips in between the test of its flag and the wait.
    constexpr double limit = 0.25;  // s
    if (interruptWaiting()) return false;
    Fl::wait(limit);
    return true;
}

}  // namespace zarel::fltk
