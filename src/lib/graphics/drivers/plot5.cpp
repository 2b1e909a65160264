// The Unix plot format: one-letter commands with 16-bit coordinates, least significant byte first, in the space of the
// graph's page.
#include <array>

#include "graphics/drivers/files.h"
#include "shell/errors.h"
#include "util/streams.h"

namespace zarel {

namespace {

// The index is the line style number, so the order matters: solidStyle, 0, gives solid and
// gridStyle, 1, gives dotted.
constexpr std::array<std::string_view, 5> styleNames{"solid", "dotted", "longdashed", "shortdashed", "dotdashed"};
constexpr int pageSize = 1000;  // the page is square
constexpr int charWidth = 12;
constexpr int charHeight = 24;

struct UnixPlot {
    std::string fileName;
    File file;
    int style = solidStyle;
};

UnixPlot p5;

// Writes nothing while no file is open.
void put(std::string_view bytes) {
    if (p5.file) std::fwrite(bytes.data(), 1, bytes.size(), p5.file.get());
}

// Each value becomes two bytes: 1000, which is 0x3E8, is written as E8 03. Only the low 16 bits
// survive.
void putCoordinates(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>((value >> 8) & 0xFF);
    }
    put(bytes);
}

bool p5_initDevice() {
    // Taking the name also unsets it, so that it serves a single hardcopy. The file itself is not
    // opened before p5_openGraph.
    p5.fileName = std::exchange(hardcopyFileName, std::nullopt).value_or("");
    plot5Device.lineStyleCount = 4;
    plot5Device.colourCount = 2;
    plot5Device.width = plot5Device.height = pageSize;
    return true;
}

bool p5_openGraph(Graph& graph) {
    // Binary mode, because a coordinate byte may equal a newline, which text mode would translate
    // on some systems.
    p5.file = openHardcopy(p5.fileName, "wb");
    if (!p5.file) return false;
    graph.charWidth = charWidth;
    graph.charHeight = charHeight;
    graph.pageWidth = plot5Device.width;
    graph.pageHeight = plot5Device.height;
    // The plotting space must come before any drawing. It runs from 0 0 to 1000 1000, the page
    // that the graph has just been given.
    put("s");
    putCoordinates({0, 0, graph.pageWidth, graph.pageHeight});
    return true;
}

bool p5_closeDevice() {
    return closeHardcopy(std::move(p5.file), p5.fileName);
}

// The style name is ended by a newline, as a label is. The style is remembered so that p5_drawText
// can put it back.
void p5_useLineStyle(int style) {
    if (style < 0 || style > plot5Device.lineStyleCount) return ft_internalerr("bad linestyleid");
    put("f");
    put(styleNames[style]);
    put("\n");
    p5.style = style;
}

// A label ends at its newline, so one inside it becomes a blank.
void p5_drawText(std::string_view text, Pixel lowerLeft) {
    // Saved first, because selecting the solid style overwrites p5.style.
    const int style = p5.style;
    p5_useLineStyle(solidStyle);
    // The label is placed at the current point, so the move has to precede it.
    put("m");
    putCoordinates({lowerLeft.x, lowerLeft.y});
    std::string label(text);
    std::ranges::replace(label, '\n', ' ');
    put("t");
    put(label);
    put("\n");
    p5_useLineStyle(style);
}

}  // namespace

GraphicsDevice plot5Device{
    .name = "plot5",
    .initDevice = p5_initDevice,
    .openGraph = p5_openGraph,
    .closeDevice = p5_closeDevice,
    .clearGraph = [] {},
    .drawSegment =
        [](Pixel from, Pixel to) {
            put("l");
            putCoordinates({from.x, from.y, to.x, to.y});
        },
    .drawHSpan = disp_spanAsSegment,
    .drawVSpan = disp_vspanAsSegment,
    .drawArc = [](Pixel, int, double, double) {},
    .drawText = p5_drawText,
    .useLineStyle = p5_useLineStyle,
    .useColour = [](int) {},
    .flushOutput = [] { flushHardcopy(p5.file); },
    .dataToPixel = disp_stdDataToPixel,
};

}  // namespace zarel
