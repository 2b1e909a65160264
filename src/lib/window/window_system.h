// All that the program asks of the desktop: one window with a menu, its dialogs, and its events.
//
// The toolkit never calls back. What the user does is queued and fetched with nextEvent, so that no command runs, and
// no interrupt unwinds, inside the toolkit's frames. Every operation that waits gives up when an interrupt arrives.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "window/surface.h"

namespace zarel {

enum class MenuCommand { Exit = 2, AddTrace, RemoveTrace, ZoomNormal, ZoomArea, ToggleCursors, About };

enum class PointerShape { Arrow, Cross, Hidden };

enum class EventKind {
    Resized,  // of a burst only the last is kept, and likewise for Drag
    CloseRequest,
    Command,
    LeftPress,
    RightPress,
    Drag,
    LeftRelease,
    LeftArrow,  // the arrows also come from the readout
    RightArrow,
    ReadoutClosed,
};

struct WindowEvent {
    EventKind kind;
    ScreenPoint at;         // of the pointer, in the client area; during a drag also outside it
    MenuCommand command{};  // for Command
    bool shift = false;     // for the arrows
};

// How long nextEvent waits when no event is pending.
enum class EventWait {
    Never,
    ForEvent,
    ForEventOrInput,  // or until the standard input can be read
};

using ReadoutLines = std::array<std::string, 3>;

struct WindowSystem {
    // False when there is no display. The other operations need a connection, and those after `create` the window.
    bool (*connect)();

    // Opens the window, as large as the desktop allows. `destroy` takes its dialogs and pending events with it.
    void (*create)(const std::string& title);
    void (*destroy)();

    // The area below the menu bar.
    ScreenSize (*clientSize)();

    // Makes a copy of the surface what the client area shows from the next call of nextEvent on.
    void (*show)(const Surface& surface);

    void (*setPointer)(PointerShape shape);
    void (*relabel)(MenuCommand item, const std::string& label);

    // The modal dialogs. The first gives the text of its edit field, to which every name chosen from the list is
    // appended; the second gives the chosen trace, empty when none was chosen. None after "Cancel".
    std::optional<std::string> (*askTracesToAdd)(std::span<const std::string> vectorNames);
    std::optional<std::string> (*askTraceToRemove)(std::span<const std::string> traces);
    void (*showAbout)(const std::string& text);
    void (*showMessage)(const std::string& caption, const std::string& text);

    // The modeless dialog of the cursors, which opens when it is first given its lines.
    void (*showReadout)(const ReadoutLines& lines);
    void (*closeReadout)();

    // Keeps the window painted and gives the oldest event; none when the wait has ended without one.
    std::optional<WindowEvent> (*nextEvent)(EventWait wait);
};

// The X desktop, through the FLTK toolkit.
extern const WindowSystem desktop;

}  // namespace zarel
