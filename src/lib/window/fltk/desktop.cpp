// The window itself, with its menu bar and client area, and the record of operations.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <map>
#include <memory>
#include <utility>

#include "window/artwork.h"
#include "window/fltk/dialogs.h"
#include "window/fltk/events.h"
#include "window/window_system.h"

namespace zarel {

namespace fltk {

namespace {

constexpr Fl_Fontsize controlFontSize = 12;
constexpr int menuHeight = 24;
// Twice the menu's height, so that the client area keeps at least 24 rows.
constexpr ScreenSize smallestWindow{100, 2 * menuHeight};

struct MenuEntry {
    const char* path;
    MenuCommand command;
};

// A slash separates a menu from its item, and "&" marks the shortcut letter. Entries of one menu
// stay together: inserting into an earlier menu would shift the indices already recorded for later
// items.
constexpr MenuEntry menuEntries[] = {
    {"&File/E&xit", MenuCommand::Exit},
    {"&Trace/Add...", MenuCommand::AddTrace},
    {"&Trace/Remove...", MenuCommand::RemoveTrace},
    {"&Zoom/Normal", MenuCommand::ZoomNormal},
    {"&Zoom/Area", MenuCommand::ZoomArea},
    {"&Cursor/Enable", MenuCommand::ToggleCursors},
    {"&Help/About...", MenuCommand::About},
};

class MenuBar : public Fl_Menu_Bar {
public:
    explicit MenuBar(int width) : Fl_Menu_Bar(0, 0, width, menuHeight) {
        for (const MenuEntry& entry : menuEntries) items_[add(entry.path, 0, nullptr)] = entry.command;
        // A click on the title of an open menu picks the title.
        callback([](Fl_Widget* widget) {
            const auto& bar = *static_cast<MenuBar*>(widget);
            // Titles are not in the map, so picking one finds nothing and posts no event.
            const auto item = bar.items_.find(bar.value());
            if (item != bar.items_.end()) postEvent({.kind = EventKind::Command, .command = item->second});
        });
    }

    // Replaces only the item's own text, not its path. Its index stays the same, so the map
    // remains valid.
    void relabel(MenuCommand item, const std::string& label) {
        for (const auto& [index, command] : items_) {
            if (command == item) replace(index, label.c_str());
        }
    }

private:
    std::map<int, MenuCommand> items_;  // by their index in the toolkit's table
};

// Shows a picture, and reports the mouse.
class ClientArea : public Fl_Widget {
public:
    ClientArea(int width, int height) : Fl_Widget(0, menuHeight, width, height) {}

    void setPicture(const Surface& picture) {
        picture_ = picture;
        // Only marks the widget as damaged; the painting happens when the toolkit is next served.
        redraw();
    }

    bool hasAppeared() const { return appeared_; }

private:
    void draw() override {
        appeared_ = true;
        // The picture may be smaller than the area, for instance just after the window has grown,
        // so the rest is cleared to black.
        fl_rectf(x(), y(), w(), h(), FL_BLACK);
        const auto [width, height] = picture_.size();
        if (!picture_.pixels().empty()) fl_draw_image(bytesOf(picture_), x(), y(), width, height);
    }

    void resize(int left, int top, int width, int height) override {
        // The event is only queued, so by the time it is fetched the new size is in place. A mere
        // move posts nothing.
        if (width != w() || height != h()) postEvent({.kind = EventKind::Resized});
        Fl_Widget::resize(left, top, width, height);
    }

    // Accepting the press makes the toolkit send the following drag and release here too, even
    // when the pointer leaves the area.
    int handle(int event) override {
        const bool left = Fl::event_button() == FL_LEFT_MOUSE;
        if (event == FL_PUSH && left) return report(EventKind::LeftPress);
        if (event == FL_PUSH && Fl::event_button() == FL_RIGHT_MOUSE) return report(EventKind::RightPress);
        if (event == FL_DRAG) return report(EventKind::Drag);
        if (event == FL_RELEASE && left) return report(EventKind::LeftRelease);
        return Fl_Widget::handle(event);
    }

    bool report(EventKind kind) {
        // The toolkit counts from the window's corner. With the menu 24 pixels high, a press at
        // window row 30 is reported as row 6; a drag above the area gives a negative row.
        postEvent({.kind = kind, .at = {Fl::event_x() - x(), Fl::event_y() - y()}});
        return true;
    }

    Surface picture_;
    bool appeared_ = false;
};

// The main window. Its menu and client area are members that the base constructor's open group
// adopts as children; on destruction each leaves the group before the base would delete its
// children. The readout is declared last and so goes first.
class Frame : public Fl_Double_Window {
public:
    Frame(ScreenPoint at, ScreenSize size, const std::string& title)
        : Fl_Double_Window(at.x, at.y, size.width, size.height), menu(w()), client(w(), h() - menuHeight) {
        end();
        copy_label(title.c_str());
        const Surface picture = programIcon();
        // The image refers to the pixels without copying them, so the picture has to outlive it.
        // The window makes its own copy of the icon.
        const Fl_RGB_Image image(bytesOf(picture), picture.size().width, picture.size().height);
        icon(&image);
        // The client area takes up all changes of size, and the menu bar keeps its height.
        resizable(client);
        size_range(smallestWindow.width, smallestWindow.height);
        // Replaces the toolkit's default, which would hide the window. Here it stays open until it
        // is destroyed.
        callback([](Fl_Widget*) { postEvent({.kind = EventKind::CloseRequest}); });
    }

    MenuBar menu;
    ClientArea client;
    std::unique_ptr<Readout> readout;

private:
    // Escape is swallowed, since the toolkit would take it for a request to close.
    int handle(int event) override {
        if (event == FL_KEYDOWN && (postArrowKey() || Fl::event_key() == FL_Escape)) return true;
        return Fl_Double_Window::handle(event);
    }
};

// Not destroyed at exit: the program may be ending because the display has gone.
Frame* frame = nullptr;

// The toolkit ends the process when it finds no display, so the display is tried first.
bool connect() {
    if (fl_display) return true;
    Display* trial = XOpenDisplay(nullptr);
    if (!trial) return false;

    // Opening the display may change the character locale, so the old one is put back. It is kept
    // as a string of its own because a later setlocale may overwrite the returned text.
    const std::string locale = std::setlocale(LC_CTYPE, nullptr);
    fl_open_display();
    std::setlocale(LC_CTYPE, locale.c_str());
    // Closed only now, so that there is no moment without a connection: an X server may reset
    // itself when its last client leaves.
    XCloseDisplay(trial);
    // Widgets take this size when they are constructed, so it must be set before the window is
    // created.
    FL_NORMAL_SIZE = controlFontSize;
    return true;
}

void create(const std::string& title) {
    ScreenPoint at;
    ScreenSize size;
    Fl::screen_work_area(at.x, at.y, size.width, size.height);
    frame = new Frame(at, size, title);
    frame->show();

    // A window manager has settled the size by the time the window appears, which on another desktop it may never do.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!frame->client.hasAppeared() && std::chrono::steady_clock::now() < limit && serveToolkit()) Fl::flush();
}

// Needs an open connection. The sync waits until the server has handled the window's removal, and
// the queue is cleared last so that nothing posted up to then reaches a later window.
void destroy() {
    delete std::exchange(frame, nullptr);
    XSync(fl_display, False);
    discardEvents();
}

void setPointer(PointerShape shape) {
    switch (shape) {
        case PointerShape::Arrow: return frame->cursor(FL_CURSOR_DEFAULT);
        case PointerShape::Cross: return frame->cursor(FL_CURSOR_CROSS);
        case PointerShape::Hidden: return frame->cursor(FL_CURSOR_NONE);
    }
}

// The first call opens the readout and later ones only change its text. After closeReadout has
// reset the pointer, the next call opens a new one.
void showReadout(const ReadoutLines& lines) {
    if (frame->readout) return frame->readout->setLines(lines);
    frame->readout = std::make_unique<Readout>(*frame, lines);
}

}  // namespace

}  // namespace fltk

using fltk::frame;

// Plain function pointers, so the lambdas capture nothing and reach the window through `frame`.
// They use it unchecked: whatever touches the window must run between create and destroy.
const WindowSystem desktop{
    .connect = fltk::connect,
    .create = fltk::create,
    .destroy = fltk::destroy,
    .clientSize =
        [] {
            // The height is kept at 1 or more, even if a window manager ignores the smallest size.
            return ScreenSize{frame->client.w(), std::max(frame->client.h(), 1)};
        },
    .show = [](const Surface& surface) { frame->client.setPicture(surface); },
    .setPointer = fltk::setPointer,
    .relabel = [](MenuCommand item, const std::string& label) { frame->menu.relabel(item, label); },
    .askTracesToAdd = [](auto vectorNames) { return fltk::askTracesToAdd(*frame, vectorNames); },
    .askTraceToRemove = [](auto traces) { return fltk::askTraceToRemove(*frame, traces); },
    .showAbout = [](const std::string& text) { fltk::showAbout(*frame, text); },
    .showMessage = [](const auto& caption, const auto& text) { fltk::showMessage(*frame, caption, text); },
    .showReadout = fltk::showReadout,
    .closeReadout = [] { frame->readout.reset(); },
    .nextEvent = fltk::nextEvent,
};

}  // namespace zarel
