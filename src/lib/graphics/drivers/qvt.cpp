/*
 * Connects the graphics device interface to the QVT library and the plot window. Initialising
 * opens the library if the device name has changed, then copies its capabilities into qvtDevice
 * and loads the colours and dashes. Opening a graph hands it to the plot window and gives it the
 * sizes read after that. The driver state records the name last opened and whether a hardcopy is
 * under way, which decides if closing has to initialise the device again.
 */
#include "graphics/drivers/qvt.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "graphics/screen/plot_window.h"
#include "graphics/screen/qvt_library.h"
#include "shell/errors.h"
#include "shell/settings.h"
#include "shell/variables.h"
#include "util/format.h"

namespace zarel {

namespace {

// The index is the colour number. Entry 0 is the background, which qvtdev_clearGraph selects
// before it erases.
constexpr Rgb palette[] = {
    {255, 255, 255}, {0, 0, 0},       {255, 0, 0},     {0, 255, 0},     {0, 0, 255},
    {255, 255, 0},   {255, 0, 255},   {0, 255, 255},   {255, 127, 127}, {127, 255, 127},
    {127, 127, 255}, {255, 255, 127}, {255, 127, 255}, {127, 255, 255}, {255, 153, 76},
    {255, 76, 153},  {153, 255, 76},  {76, 255, 153},  {153, 76, 255},  {76, 153, 255},
};

constexpr std::uint8_t dashes[] = {255, 85,  219, 231, 240, 57,  142, 246, 109, 9,   83,
                                   207, 216, 101, 189, 14,  205, 65,  146, 124, 169, 254};

struct DriverState {
    std::optional<std::string> openedAs;  // the device name; none while the library is not open
    bool forHardcopy = false;
};

DriverState driver;

// The count is the smaller of the device's and the table's, so neither is overrun. It depends on
// readCapabilities having run.
void qvtdev_loadPalette() {
    const int count = std::min<int>(qvtDevice.colourCount, std::size(palette));
    for (int i = 0; i < count; ++i) qvtlib_setPaletteEntry(i, palette[i]);
}

void qvtdev_loadDashes() {
    const int count = std::min<int>(qvtDevice.lineStyleCount, std::size(dashes));
    for (int i = 0; i < count; ++i) qvtlib_setDashPattern(i, dashes[i]);
}

void readCapabilities() {
    // The library reports one less than the number of units: 639 means a width of 640.
    qvtDevice.width = qvtlib_capability(QvtCapability::Width) + 1;
    qvtDevice.height = qvtlib_capability(QvtCapability::Height) + 1;
    qvtDevice.lineStyleCount = qvtlib_capability(QvtCapability::LineStyles);
    qvtDevice.colourCount = qvtlib_capability(QvtCapability::Colours);
}

bool qvtdev_initDevice() {
    // Unsets the name as it takes it, so that the next initialisation is for the screen unless a
    // new name has been set.
    const std::optional<std::string> file = std::exchange(hardcopyFileName, std::nullopt);
    driver.forHardcopy = file.has_value();

    // The name only decides whether the library is opened anew. It does not choose the display.
    const std::string name = file.value_or(env_setting("DEVICE", cp_getvar<std::string>("device").value_or("")));
    if (driver.openedAs != name) {
        // Cleared before the attempt, so that after a failure qvtdev_openGraph refuses to run and
        // the next initialisation tries again.
        driver.openedAs.reset();
        if (const QvtResult result = qvtlib_open(); result != QvtResult::Ok) {
            ft_externalerr(txt_format("QVT error: %s", qvtlib_errorText(result)));
            return false;
        }
        driver.openedAs = name;
    }
    readCapabilities();
    qvtdev_loadPalette();
    qvtdev_loadDashes();
    return true;
}

bool qvtdev_openGraph(Graph& graph) {
    if (!driver.openedAs) return false;
    qvtlib_prepare();
    plotwin_adoptGraph(graph);
    // Read again because the sizes copied into the graph must be those that hold once the window
    // has taken it.
    readCapabilities();

    graph.charWidth = qvtlib_capability(QvtCapability::CharWidth);
    graph.charHeight = qvtlib_capability(QvtCapability::CharHeight);
    graph.pageWidth = graph.viewWidth = qvtDevice.width;
    graph.pageHeight = graph.viewHeight = qvtDevice.height;
    return true;
}

bool qvtdev_closeDevice() {
    qvtlib_close();
    // After a hardcopy openedAs still holds the file's name. Initialising again finds the screen's
    // name, which normally differs, and so opens the library anew.
    const bool backToScreen = std::exchange(driver.forHardcopy, false) && driver.openedAs;
    return !backToScreen || qvtdev_initDevice();
}

void qvtdev_clearGraph() {
    qvtlib_useColour(0);
    qvtlib_erase();
}

// The library takes whole degrees. That would show on a short arc, so there chords lead on to the true ends.
void qvtdev_drawArc(Pixel centre, int radius, double start, double end) {
    constexpr double degree = std::numbers::pi / 180;
    if (end < start) end += 2 * std::numbers::pi;
    // The sine is at least 0.5 for sweeps from 60 to 300 degrees, where rounding to whole degrees
    // is accepted. Equal angles are passed on as they are.
    if (start == end || std::sin((end - start) / 2) >= 0.5) {
        return qvtlib_arc(centre, radius, toInt(start / degree + 0.5), toInt(end / degree + 0.5));
    }

    // From 10.4 to 20.7 degrees the library draws 11 to 20, and the chords add 10.4 to 11 and 20
    // to 20.7. From 10.2 to 10.8 there is no whole degree to draw, and both chords run between the
    // true ends.
    const int first = toInt(std::ceil(start / degree));
    const int last = toInt(std::floor(end / degree));
    const bool hasWholeDegrees = first < last;
    if (hasWholeDegrees) qvtlib_arc(centre, radius, first, last);

    const Circle circle{{static_cast<double>(centre.x), static_cast<double>(centre.y)}, static_cast<double>(radius)};
    qvtlib_line(toPixel(circle.at(start)), toPixel(circle.at(hasWholeDegrees ? first * degree : end)));
    qvtlib_line(toPixel(circle.at(end)), toPixel(circle.at(hasWholeDegrees ? last * degree : start)));
}

// The intensities must lie from 0 to 1 to fit a byte; 0.5 gives 127.5, which rounds to 128.
void qvtdev_setPaletteEntry(int index, double red, double green, double blue) {
    const auto byte = [](double intensity) { return static_cast<std::uint8_t>(std::lround(intensity * UINT8_MAX)); };
    qvtlib_setPaletteEntry(index, {byte(red), byte(green), byte(blue)});
}

}  // namespace

GraphicsDevice qvtDevice{
    .name = "QVT",
    .initDevice = qvtdev_initDevice,
    .openGraph = qvtdev_openGraph,
    .closeDevice = qvtdev_closeDevice,
    .clearGraph = qvtdev_clearGraph,
    .drawSegment = qvtlib_line,
    .drawHSpan = qvtlib_hspan,
    .drawVSpan = qvtlib_vspan,
    .drawBox = qvtlib_rect,
    .drawArc = qvtdev_drawArc,
    .drawText = [](std::string_view text, Pixel lowerLeft) { qvtlib_text(text, lowerLeft); },
    .setPaletteEntry = qvtdev_setPaletteEntry,
    .setDashPattern = [](int, int) {},
    .useLineStyle = qvtlib_useLineStyle,
    .useColour = qvtlib_useColour,
    .flushOutput = qvtlib_flush,
    .readInput = disp_stdReadInput,
    .dataToPixel = disp_stdDataToPixel,
    .pixelToData = disp_stdPixelToData,
    .presentGraph = plotwin_run,
    .showOutput = plotwin_showOutput,
    .isOpen = plotwin_holdsGraph,
};

}  // namespace zarel
