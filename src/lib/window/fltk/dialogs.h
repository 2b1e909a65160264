// The dialogs of the plot window. window_system.h says what each of them does.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <optional>
#include <span>
#include <string>

#include "window/window_system.h"

namespace zarel::fltk {

// Each of these is centred on its owner, and returns when the user or an interrupt has ended it.
std::optional<std::string> askTracesToAdd(const Fl_Window& owner, std::span<const std::string> vectorNames);
std::optional<std::string> askTraceToRemove(const Fl_Window& owner, std::span<const std::string> traces);
void showAbout(const Fl_Window& owner, const std::string& text);
void showMessage(const Fl_Window& owner, const std::string& caption, const std::string& text);

// The modeless dialog of the cursors. It opens in the upper right corner of its owner.
class Readout : public Fl_Double_Window {
public:
    Readout(const Fl_Window& owner, const ReadoutLines& lines);
    void setLines(const ReadoutLines& lines);

private:
    void draw() override;
    int handle(int event) override;

    ReadoutLines lines_;
};

// The pixels as the toolkit takes them: three bytes each.
inline const uchar* bytesOf(const Surface& surface) {
    static_assert(sizeof(Rgb) == 3);
    return reinterpret_cast<const uchar*>(surface.pixels().data());
}

}  // namespace zarel::fltk
