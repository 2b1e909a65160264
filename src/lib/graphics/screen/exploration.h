// What the user can do with a plot while its command waits: resize it, add and remove traces, zoom, and measure with
// the cursors. Every change of the picture evaluates the plot's words again and draws a new graph.
#pragma once

#include <optional>

#include "graphics/plot_request.h"
#include "graphics/screen/cursors.h"
#include "window/window_system.h"

namespace zarel {

inline constexpr const char* windowCaption = "Zarel+";

class Exploration {
public:
    // Shows the graph, which the request has just drawn.
    Exploration(GraphRef graph, PlotCommand request);

    // May throw Interrupt.
    void handle(const WindowEvent& event);

private:
    struct Zoom {
        Limits x;
        Limits y;
    };

    // All that decides the picture.
    struct View {
        PlotCommand request;  // its words are the trace list
        std::optional<Zoom> zoom;
    };

    void runCommand(MenuCommand command);

    void replot(View view);
    bool draw(const View& view);
    void followSize();
    void addTraces();
    void removeTrace();

    void beginZoom(Pixel press);
    void dragZoom(Pixel to);
    void finishZoom(Pixel release);

    void switchCursors(bool on);
    void clickCursor(std::size_t which, Pixel click);
    void stepCursor(std::size_t which, int columns);
    void showCursors();
    void showReadout() const;

    View view_;
    GraphRef graph_;
    std::optional<PlotCursors> cursors_;  // while they are on
    bool zoomArmed_ = false;              // the next press in the plot area begins a zoom rectangle
    std::optional<Pixel> zoomCorner_;     // where that press was, until the button is released
};

}  // namespace zarel
