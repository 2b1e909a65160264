// The display devices. All drawing goes through the operations of the current one: the screen in an interactive
// session, a file device for the length of a hardcopy, and otherwise one that can draw nothing.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/graph.h"

namespace zarel {

struct PlotCommand;

enum class InputKind { Character = 2, Poll = 4 };

struct InputRequest {
    InputKind kind;
    std::FILE* stream = nullptr;
};

// Fillers that fit every slot. The first fails silently, and the second says that the device lacks the operation.
template <class Result, class... Args>
Result disp_failOp(Args...) {
    return Result();
}

void reportUndefinedOperation();

template <class Result, class... Args>
Result disp_notDefined(Args...) {
    reportUndefinedOperation();
    return Result();
}

// The character that was asked for, or EOF; none for any other request.
std::optional<int> disp_stdReadInput(const InputRequest& request);

// Where the data point lies, rounded to whole device units. A coordinate that its axis cannot show is not finite.
Point devicePoint(const Graph& graph, Point data);

// The same, saturated to integers; and the data at the lower left corner of a pixel.
Pixel disp_stdDataToPixel(const Graph& graph, Point data);
Point disp_stdPixelToData(const Graph& graph, Pixel pixel);

struct GraphicsDevice {
    std::string_view name;
    int xOffset = 0;  // added to every coordinate that the device writes
    int yOffset = 0;
    int width = 1000;
    int height = 1000;
    int lineStyleCount = 0;
    int colourCount = 0;

    // These three tell whether they have succeeded. openGraph gives the graph its page and character sizes.
    bool (*initDevice)() = disp_notDefined;
    bool (*openGraph)(Graph& graph) = disp_notDefined;
    bool (*closeDevice)() = disp_notDefined;

    void (*clearGraph)() = disp_notDefined;
    void (*drawSegment)(Pixel from, Pixel to) = disp_notDefined;
    void (*drawHSpan)(int x1, int y, int x2) = disp_notDefined;
    void (*drawVSpan)(int x, int y1, int y2) = disp_notDefined;
    void (*drawBox)(Pixel corner, Pixel opposite) = disp_notDefined;
    // Counter-clockwise, in radians; equal angles stand for the whole circle.
    void (*drawArc)(Pixel centre, int radius, double start, double end) = disp_notDefined;
    void (*drawText)(std::string_view text, Pixel lowerLeft) = disp_notDefined;
    void (*setPaletteEntry)(int index, double red, double green, double blue) = disp_notDefined;  // each 0 to 1
    void (*setDashPattern)(int index, int pattern) = disp_notDefined;
    void (*useLineStyle)(int index) = disp_notDefined;
    void (*useColour)(int index) = disp_notDefined;
    void (*flushOutput)() = disp_notDefined;
    std::optional<int> (*readInput)(const InputRequest& request) = disp_notDefined;
    Pixel (*dataToPixel)(const Graph& graph, Point data) = disp_notDefined;
    Point (*pixelToData)(const Graph& graph, Pixel pixel) = disp_notDefined;

    // The rest matters only to a device with a window.

    // Takes over the graph that a plot command has drawn, and returns when the user has done with it.
    void (*presentGraph)(const GraphRef& graph, const PlotCommand& request) =
        [](const GraphRef& graph, const PlotCommand&) { gr_dropgraph(graph->id); };

    // Shows the picture at once, which flushOutput may put off: before a wait and at the end of a run.
    void (*showOutput)() = [] {};

    // False when the window of the graph has been shut down, so that it has to be opened and drawn again.
    bool (*isOpen)(const Graph& graph) = [](const Graph&) { return true; };
};

// Never null.
extern GraphicsDevice* currentDevice;

// The file of the hardcopy in progress.
inline std::optional<std::string> hardcopyFileName;

// The device of that name; after a message, the "error" device when there is none.
GraphicsDevice& disp_findDevice(std::string_view name);

// Makes the screen current, or the "error" device when it cannot be used.
void disp_startScreen();

// Makes a hardcopy device current. False, after a message, when nothing has changed. Switches do not nest.
bool DevSwitch(std::string_view name);

// Closes the hardcopy device and goes back to the one before it. False when output has been lost.
bool DevSwitchBack();

// The span operations of a device that draws only segments.
void disp_spanAsSegment(int x1, int y, int x2);
void disp_vspanAsSegment(int x, int y1, int y2);

// clang-format off
inline bool disp_openGraph(Graph& graph) { return currentDevice->openGraph(graph); }
inline void disp_clearGraph() { currentDevice->clearGraph(); }
inline void disp_drawSegment(Pixel from, Pixel to) { currentDevice->drawSegment(from, to); }
inline void disp_drawHSpan(int x1, int y, int x2) { currentDevice->drawHSpan(x1, y, x2); }
inline void disp_drawVSpan(int x, int y1, int y2) { currentDevice->drawVSpan(x, y1, y2); }
inline void disp_drawArc(Pixel at, int radius, double from, double to) { currentDevice->drawArc(at, radius, from, to); }
inline void disp_drawText(std::string_view text, Pixel lowerLeft) { currentDevice->drawText(text, lowerLeft); }
inline void disp_useLineStyle(int index) { currentDevice->useLineStyle(index); }
inline void disp_useColour(int index) { currentDevice->useColour(index); }
inline void disp_flushOutput() { currentDevice->flushOutput(); }
inline std::optional<int> disp_readInput(const InputRequest& request) { return currentDevice->readInput(request); }
inline Pixel disp_dataToPixel(const Graph& graph, Point data) { return currentDevice->dataToPixel(graph, data); }
inline Point disp_pixelToData(const Graph& graph, Pixel pixel) { return currentDevice->pixelToData(graph, pixel); }
// clang-format on

}  // namespace zarel
