/*
 * Holds the current device and changes it, and supplies the ready-made operations that devices put
 * in their slots. disp_startScreen makes the screen current or falls back to errorDevice.
 * DevSwitch parks the current device in savedDevice and DevSwitchBack restores it, so the two
 * calls come in pairs. The standard conversions turn data into device units and back through the
 * viewport and limits of the graph they are given.
 */
#include "graphics/display.h"

#include <array>

#include "graphics/drivers/files.h"
#include "graphics/drivers/qvt.h"
#include "shell/errors.h"
#include "shell/input.h"
#include "util/format.h"
#include "util/streams.h"

namespace zarel {

namespace {

// Its openGraph gives false, so gr_init drops the graph instead of drawing on it. Characters can
// still be read.
GraphicsDevice errorDevice{
    .name = "error",
    .width = 0,
    .height = 0,
    .initDevice = disp_failOp,
    .openGraph = disp_failOp,
    .closeDevice = disp_failOp,
    .clearGraph = disp_failOp,
    .drawSegment = disp_failOp,
    .drawHSpan = disp_failOp,
    .drawVSpan = disp_failOp,
    .drawBox = disp_failOp,
    .drawArc = disp_failOp,
    .drawText = disp_failOp,
    .setPaletteEntry = disp_failOp,
    .setDashPattern = disp_failOp,
    .useLineStyle = disp_failOp,
    .useColour = disp_failOp,
    .flushOutput = disp_failOp,
    .readInput = disp_stdReadInput,
    .dataToPixel = disp_failOp,
    .pixelToData = disp_failOp,
};

// Where no device can draw: in batch and server mode.
GraphicsDevice printfDevice{
    .name = "printf",
    .width = 24,
    .height = 80,
    .readInput = disp_stdReadInput,
};

// In the order of the lookup.
const std::array<GraphicsDevice*, 5> deviceTable{&errorDevice, &qvtDevice, &plot5Device, &postscriptDevice,
                                                 &printfDevice};

// Null except between DevSwitch and DevSwitchBack, so it also tells that a switch is in progress.
GraphicsDevice* savedDevice = nullptr;

// The position along one axis, in device units, before it is rounded.
double deviceCoordinate(const Graph& graph, Axis axis, double value) {
    const GraphAxis& layout = graph[axis];
    const double offset = graph.viewStart(axis) + 0.5;
    if (!isLogarithmic(graph.gridType, axis)) {
        const double perPixel = layout.grid.span() / graph.viewLength(axis);
        // With limits 0 to 10 on 100 units starting at 50, the value 5 gives 5 / 0.1 + 50.5 =
        // 100.5, the middle of pixel 100.
        return (value - layout.grid.low) / perPixel + offset;
    }
    const double low = logOf(layout.grid.low);
    // Equal ratios take equal lengths: with limits 1 to 100 on 200 units, the value 10 lies 100
    // units along.
    return (logOf(value) - low) / (logOf(layout.grid.high) - low) * graph.viewLength(axis) + offset;
}

// The inverse of deviceCoordinate. With limits 0 to 10 on 100 units starting at 50, pixel 100
// gives 49.5 * 10 / 100 = 4.95, which maps back to 100.0, the pixel's lower edge.
double dataCoordinate(const Graph& graph, Axis axis, int pixel) {
    const GraphAxis& layout = graph[axis];
    const double offset = pixel - 0.5 - graph.viewStart(axis);
    if (!isLogarithmic(graph.gridType, axis)) {
        return offset * layout.grid.span() / graph.viewLength(axis) + layout.grid.low;
    }
    const double low = logOf(layout.grid.low);
    return std::pow(10.0, low + offset * (logOf(layout.grid.high) - low) / graph.viewLength(axis));
}

}  // namespace

GraphicsDevice* currentDevice = &printfDevice;

void reportUndefinedOperation() {
    ft_internalerr(txt_format("This operation is not defined for display type %s.", currentDevice->name));
}

std::optional<int> disp_stdReadInput(const InputRequest& request) {
    if (request.kind != InputKind::Character) return std::nullopt;
    return cp_streamchar(request.stream);
}

Point devicePoint(const Graph& graph, Point data) {
    return {deviceCoordinate(graph, Axis::X, data.x), deviceCoordinate(graph, Axis::Y, data.y)};
}

Pixel disp_stdDataToPixel(const Graph& graph, Point data) {
    return toPixel(devicePoint(graph, data));
}

Point disp_stdPixelToData(const Graph& graph, Pixel pixel) {
    return {dataCoordinate(graph, Axis::X, pixel.x), dataCoordinate(graph, Axis::Y, pixel.y)};
}

GraphicsDevice& disp_findDevice(std::string_view name) {
    for (GraphicsDevice* device : deviceTable) {
        if (device->name == name) return *device;
    }
    ft_internalerr(txt_format("Can't find device %s.", name));
    return errorDevice;
}

void disp_startScreen() {
    currentDevice = &qvtDevice;
    if (currentDevice->initDevice()) return;
    printErr("Warning: can't initialize display device for graphics.\n");
    currentDevice = &errorDevice;
}

bool DevSwitch(std::string_view name) {
    if (savedDevice) {
        ft_internalerr("DevSwitch w/o changing back");
        return false;
    }
    GraphicsDevice& device = disp_findDevice(name);
    // Catches an unknown name as well as "error" itself, before any state has changed.
    if (&device == &errorDevice) {
        ft_internalerr("no hardcopy device");
        return false;
    }
    savedDevice = std::exchange(currentDevice, &device);
    currentDevice->initDevice();
    return true;
}

bool DevSwitchBack() {
    // With no switch in progress there is nothing to close, which counts as success.
    if (!savedDevice) return true;
    // The close has to come first, while the hardcopy device is still the current one.
    const bool kept = currentDevice->closeDevice();
    currentDevice = std::exchange(savedDevice, nullptr);
    return kept;
}

void disp_spanAsSegment(int x1, int y, int x2) {
    currentDevice->drawSegment({x1, y}, {x2, y});
}

void disp_vspanAsSegment(int x, int y1, int y2) {
    currentDevice->drawSegment({x, y1}, {x, y2});
}

}  // namespace zarel
