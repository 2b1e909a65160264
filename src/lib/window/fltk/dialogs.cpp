/*
 * Builds the dialogs from a common modal window and implements the cursors' readout. A modal
 * function fills a dialog on the stack, runs a loop that serves the toolkit until the dialog is
 * hidden or an interrupt arrives, and reads the result from the controls before they are destroyed
 * with it. The readout has no loop of its own: it paints the lines it was last given and reports
 * closing and arrow keys through the event queue.
 */
#include "window/fltk/dialogs.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "util/text.h"
#include "window/artwork.h"
#include "window/fltk/events.h"

namespace zarel::fltk {

namespace {

// Dialogs are laid out in dialog units: a quarter of a character across and an eighth of one down.
int across(int units) {
    // One unit is 1.5 pixels and halves round away from zero: 67 units are 100.5 and give 101
    // pixels.
    return static_cast<int>(std::lround(1.5 * units));
}

int down(int units) {
    return static_cast<int>(std::lround(1.625 * units));
}

// In dialog units; addControl turns them into pixels.
struct Area {
    int x;
    int y;
    int width;
    int height;
};

// Coloured text on black has a fixed width, so that columns line up, and lines of 16 pixels.
constexpr Fl_Font panelFont = FL_COURIER;
constexpr Fl_Fontsize panelFontSize = 14;
constexpr int panelLineHeight = 16;

// Base of the modal dialogs. Controls are added explicitly after construction, and the references
// handed out stay valid as long as the dialog lives.
class ModalDialog : public Fl_Double_Window {
public:
    ModalDialog(const Fl_Window& owner, const std::string& caption, int width, int height)
        : Fl_Double_Window(across(width), down(height)) {
        end();
        copy_label(caption.c_str());
        position(owner.x() + (owner.w() - w()) / 2, owner.y() + (owner.h() - h()) / 2);
        set_modal();
    }

    // The dialog owns its controls.
    template <class Control>
    Control& addControl(Area area, const char* text = nullptr) {
        // The control keeps the pointer to its text rather than a copy, so the text must outlive
        // the dialog.
        auto* control = new Control(across(area.x), down(area.y), across(area.width), down(area.height), text);
        add(control);
        return *control;
    }

    Fl_Hold_Browser& addList(Area area, std::span<const std::string> entries) {
        auto& list = addControl<Fl_Hold_Browser>(area);
        list.format_char(0);  // a name may begin with "@"
        for (const std::string& entry : entries) list.add(entry.c_str());
        return list;
    }

    void addOk(int x, int y) {
        addControl<Fl_Return_Button>({x, y, buttonWidth, buttonHeight}, "OK").callback([](Fl_Widget* button) {
            // The cast holds because this button is only ever added to a ModalDialog. The flag is
            // set before hiding, since hiding ends the loop in run.
            static_cast<ModalDialog*>(button->window())->accepted_ = true;
            button->window()->hide();
        });
    }

    void addCancel(int x, int y) {
        // Leaves the flag false, so "Cancel" gives the same result as closing the window or an
        // interrupt.
        addControl<Fl_Button>({x, y, buttonWidth, buttonHeight}, "Cancel").callback([](Fl_Widget* button) {
            button->window()->hide();
        });
    }

    // Whether the user has ended it with "OK".
    bool run() {
        show();
        // Each pass serves the toolkit for a moment. An interrupt ends the loop with the window
        // still shown; it disappears when the dialog is destroyed.
        while (shown() && serveToolkit()) {
        }
        return accepted_;
    }

private:
    static constexpr int buttonWidth = 50;
    static constexpr int buttonHeight = 14;

    bool accepted_ = false;
};

// The text of the chosen entry; empty when there is none.
std::string chosenEntry(const Fl_Browser& list) {
    // The browser counts its lines from 1, and 0 means that none is chosen.
    return list.value() ? list.text(list.value()) : "";
}

// List callback with the edit field as its user data. Choosing "b" when the field holds "a " makes
// it "a b "; the trailing space separates the next name.
void appendChosenName(Fl_Widget* list, void* editField) {
    const std::string name = chosenEntry(*static_cast<Fl_Browser*>(list));
    auto& field = *static_cast<Fl_Input*>(editField);
    if (!name.empty()) field.value((field.value() + name + ' ').c_str());
}

constexpr int readoutMargin = 5;
// Top of each line in pixels. The last one ends at 53 + 16 = 69, inside the window's height of 70
// + 5.
constexpr std::array<int, std::tuple_size_v<ReadoutLines>> readoutRows{8, 31, 53};

}  // namespace

std::optional<std::string> askTracesToAdd(const Fl_Window& owner, std::span<const std::string> vectorNames) {
    ModalDialog dialog(owner, "Add Trace...", 312, 146);
    Fl_Hold_Browser& list = dialog.addList({15, 15, 285, 70}, vectorNames);
    dialog.addControl<Fl_Box>({13, 101, 72, 10}, "Trace Command").align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    auto& field = dialog.addControl<Fl_Input>({85, 100, 215, 12});
    dialog.addOk(190, 120);
    dialog.addCancel(250, 120);

    // Lifts the toolkit's default limit on length, which would cut off a long command.
    field.maximum_size(std::numeric_limits<int>::max());
    field.take_focus();
    list.callback(appendChosenName, &field);
    // "OK" on an empty field gives an empty string, which differs from the none of a cancelled
    // dialog.
    return dialog.run() ? std::optional<std::string>(field.value()) : std::nullopt;
}

std::optional<std::string> askTraceToRemove(const Fl_Window& owner, std::span<const std::string> traces) {
    std::vector<std::string> sorted(traces.begin(), traces.end());
    // Sorts a copy by the result of txt_tolower, while the list shows the names as given. Names
    // that compare equal keep their order.
    std::ranges::stable_sort(sorted, {}, txt_tolower);

    ModalDialog dialog(owner, "Remove Trace...", 186, 95);
    const Fl_Hold_Browser& list = dialog.addList({10, 7, 110, 70}, sorted);
    dialog.addOk(129, 7);
    dialog.addCancel(129, 24);
    return dialog.run() ? std::optional(chosenEntry(list)) : std::nullopt;
}

void showAbout(const Fl_Window& owner, const std::string& text) {
    constexpr int textTop = 50;  // pixels
    const Surface logo = programLogo();
    // Refers to the logo's pixels, and the box below refers to this image. Declared in this order,
    // the dialog is destroyed first, then the image, then the pixels.
    Fl_RGB_Image image(bytesOf(logo), logo.size().width, logo.size().height);

    ModalDialog dialog(owner, "About", 186, 95);
    dialog.color(FL_BLACK);
    dialog.addControl<Fl_Box>({59, 5, 67, 25}).image(image);
    auto& line = dialog.addControl<Fl_Box>({}, text.c_str());
    // Placed in pixels and as wide as the dialog, so that the label's default alignment centres
    // it.
    line.resize(0, textTop, dialog.w(), panelLineHeight);
    line.labelfont(panelFont);
    line.labelsize(panelFontSize);
    line.labelcolor(fl_rgb_color(200, 200, 50));
    dialog.addOk(67, 65);
    dialog.run();
}

void showMessage(const Fl_Window& owner, const std::string& caption, const std::string& text) {
    ModalDialog dialog(owner, caption, 186, 62);
    auto& icon = dialog.addControl<Fl_Box>({10, 10, 22, 20}, "i");
    icon.box(FL_OVAL_BOX);
    icon.color(FL_WHITE);
    icon.labelfont(FL_TIMES_BOLD);
    icon.labelsize(2 * FL_NORMAL_SIZE);
    icon.labelcolor(FL_BLUE);
    dialog.addControl<Fl_Box>({38, 5, 143, 30}, text.c_str()).align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    dialog.addOk(68, 40);
    dialog.run();
}

Readout::Readout(const Fl_Window& owner, const ReadoutLines& lines)
    : Fl_Double_Window(across(110), down(43), "Cursor"), lines_(lines) {
    constexpr int inset = 80;  // pixels; clear of the menu and the first rows of the legend
    end();
    fl_font(panelFont, panelFontSize);
    // The width depends on the current font, which therefore has to be set first. Only the first
    // line is measured, and setLines does not measure again.
    const int textWidth = static_cast<int>(std::ceil(fl_width(lines.front().c_str())));
    size(std::max(w(), textWidth + 2 * readoutMargin), h() + readoutMargin);
    // Stays 80 pixels off the owner's right edge, but never starts left of the owner when that is
    // too narrow.
    position(owner.x() + std::max(owner.w() - w() - inset, 0), owner.y() + inset);
    // Closing only posts the event; the window remains until its owner resets it.
    callback([](Fl_Widget*) { postEvent({.kind = EventKind::ReadoutClosed}); });
    // Keeps the readout above its owner while the plot still receives input.
    set_non_modal();
    show();
}

void Readout::setLines(const ReadoutLines& lines) {
    lines_ = lines;
    redraw();
}

void Readout::draw() {
    fl_rectf(0, 0, w(), h(), FL_BLACK);
    fl_color(FL_GREEN);
    fl_font(panelFont, panelFontSize);
    for (std::size_t i = 0; i < readoutRows.size(); ++i) {
        // Text is placed by its baseline, which lies one descent above the bottom of the 16-pixel
        // line.
        fl_draw(lines_[i].c_str(), readoutMargin, readoutRows[i] + panelLineHeight - fl_descent());
    }
}

// Takes the arrows here as well, so that they work while the readout has the focus.
int Readout::handle(int event) {
    return (event == FL_KEYDOWN && postArrowKey()) || Fl_Double_Window::handle(event);
}

}  // namespace zarel::fltk
