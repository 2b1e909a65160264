/*
 * Stands in for a real display: its drawing callbacks append to one file-wide list instead of
 * painting. Constructing a Recorder sizes the shared device, empties the list and makes the device
 * current, and destroying it puts the previous device back. As the device and list are shared, a
 * second Recorder made while one lives would resize and empty the first. Items carry the colour
 * last chosen; line styles are ignored.
 */
#include "recorder.h"

#include <utility>

namespace zarel::test {

namespace {

std::vector<Drawn> record;
int colour = 0;

GraphicsDevice recorder{
    .name = "recorder",
    .initDevice = [] { return true; },
    .openGraph =
        [](Graph& graph) {
            graph.charWidth = 7;
            graph.charHeight = 8;
            // The page takes the size that the Recorder constructor stored, so a Recorder must
            // exist before a graph is opened.
            graph.pageWidth = recorder.width;
            graph.pageHeight = recorder.height;
            return true;
        },
    .closeDevice = [] { return true; },
    .clearGraph = [] { record.clear(); },
    .drawSegment =
        [](Pixel from, Pixel to) {
            record.push_back({Drawn::Segment, from, to, 0, 0, "", colour});
        },
    .drawHSpan =
        [](int x1, int y, int x2) {
            record.push_back({Drawn::HSpan, {x1, y}, {x2, y}, 0, 0, "", colour});
        },
    .drawVSpan =
        [](int x, int y1, int y2) {
            record.push_back({Drawn::VSpan, {x, y1}, {x, y2}, 0, 0, "", colour});
        },
    .drawArc =
        [](Pixel centre, int radius, double start, double end) {
            record.push_back({Drawn::Arc, centre, {radius, 0}, start, end, "", colour});
        },
    .drawText =
        [](std::string_view text, Pixel at) {
            // The text is copied because the view need not outlive the call.
            record.push_back({Drawn::Text, at, at, 0, 0, std::string(text), colour});
        },
    .useLineStyle = [](int) {},
    .useColour = [](int index) { colour = index; },
    .flushOutput = [] {},
    .readInput = [](const InputRequest&) { return std::optional<int>(); },
    .dataToPixel = disp_stdDataToPixel,
    .pixelToData = disp_stdPixelToData,
};

}  // namespace

Recorder::Recorder(int width, int height, int lineStyles, int colours) : saved_(currentDevice) {
    recorder.width = width;
    recorder.height = height;
    recorder.lineStyleCount = lineStyles;
    recorder.colourCount = colours;
    record.clear();
    currentDevice = &recorder;
}

Recorder::~Recorder() {
    currentDevice = saved_;
}

// This is the live list, not a snapshot: later drawing shows up in it, and may invalidate
// iterators into it.
const std::vector<Drawn>& Recorder::drawn() const {
    return record;
}

void Recorder::clear() {
    record.clear();
}

}  // namespace zarel::test
