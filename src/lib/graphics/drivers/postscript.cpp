// Encapsulated PostScript. One path stays open while the segments join and keep their line style, so that a curve
// becomes one long path; it is stroked when the style changes, after 1000 segments, before a text and at the end.
#include <cmath>
#include <cstdlib>

#include "graphics/drivers/files.h"
#include "shell/errors.h"
#include "shell/variables.h"
#include "util/format.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {

namespace {

constexpr int pageSize = 558;  // points, whatever the scale
constexpr int pageOffset = 48;
constexpr std::string_view boundingBox = "54 54 612 612";  // points
constexpr int longestPath = 1000;
constexpr double degreesPerRadian = 57.29577951308232;
constexpr std::string_view defaultFont = "Helvetica";
constexpr int defaultFontSize = 10;
constexpr int smallestFontSize = 10;
constexpr int largestFontSize = 14;
constexpr double largestScale = 10;
constexpr double charWidthPerPoint = 0.6;   // of the font size, for an average character
constexpr double charHeightPerPoint = 1.2;  // of the font size, for a line
constexpr int viewLeftChars = 8;            // the room for the labels of the value axis
constexpr int viewBottomLines = 4;          // and of the scale

// The index is the line style number and the empty pattern is a solid line. The size of the table
// becomes the device's lineStyleCount, so a new entry at the end extends the range that
// ps_useLineStyle accepts.
constexpr std::string_view dashPatterns[] = {"[]",        "[1 2]",     "[7 7]",  "[3 3]",    "[7 2 2 2]",
                                             "[3 2 1 2]", "[8 3 2 3]", "[14 2]", "[3 5 1 5]"};

// The settings are worked out by ps_initDevice and outlast a hardcopy; the state of the path is
// reset by ps_openGraph for each new file.
struct PostScript {
    std::string fileName;
    File file;
    double scale = 1;
    std::string font{defaultFont};
    int fontSize = defaultFontSize;
    int charWidth = 6;
    int charHeight = 14;
    Pixel textOffset{0, 4};
    bool colourStyle = false;  // colours 18 and 19 have switched to the grid style

    int lineStyle = -1;  // selected; -1: none yet
    int pathStyle = -1;  // of the open path
    Pixel pathEnd{-1, -1};
    int segmentCount = 0;
};

PostScript ps;

// Writes nothing while no file is open. All text passes through the formatter, so a literal
// percent sign in a format must be doubled.
template <class... Args>
void emit(Format<Args...> format, const Args&... args) {
    if (ps.file) writeText(ps.file.get(), txt_format<Args...>(format, args...));
}

// After newpath there is no current point. The count of 0 makes ps_drawSegment begin with a
// moveto, without which a lineto would fail.
void endPath() {
    emit("stroke\nnewpath\n");
    ps.segmentCount = 0;
}

// Inside a string, parentheses and backslashes are escaped and bytes that are not printable are written in octal.
std::string psString(std::string_view text) {
    std::string quoted;
    for (const char c : text) {
        // The octal form needs the unsigned value: byte 0xE9 becomes \351, whereas a signed char
        // would be negative.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 32 || byte > 126) {
            quoted += txt_format("\\%03o", byte);
        } else {
            quoted += c;
        }
    }
    return quoted;
}

// A font name must be one PostScript name.
bool isFontName(std::string_view name) {
    // The name is written after a slash, where a blank or a delimiter would end it early and leave
    // the rest to be run as PostScript.
    return !name.empty() && name.find_first_of(" \t\n\r\f\v()<>[]{}/%") == name.npos;
}

// The number that the variable's text begins with, as scanf would read it.
template <class Number>
std::optional<Number> numberSetting(std::string_view variable) {
    // "12pt" gives 12, and text that begins with no number gives nothing. For an integer the
    // fraction is dropped, so "10.9" gives 10.
    const std::optional<std::string> text = cp_getvar<std::string>(variable);
    if (!text) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    if (end == text->c_str()) return std::nullopt;
    if constexpr (std::is_integral_v<Number>) return toInt(value);
    return value;
}

bool ps_initDevice() {
    ps.fileName = std::exchange(hardcopyFileName, std::nullopt).value_or("");
    if (findVariable("hcopyscale")) {
        // Text without a number keeps the scale of the previous hardcopy; a number outside the
        // range gives 1. The condition is written as a negation so that NaN is rejected too.
        ps.scale = numberSetting<double>("hcopyscale").value_or(ps.scale);
        if (!(ps.scale > 0 && ps.scale <= largestScale)) ps.scale = 1;
    } else {
        ps.scale = 1;
    }
    postscriptDevice.lineStyleCount = std::size(dashPatterns);
    postscriptDevice.colourCount = 2;
    // The scale makes the device units finer, not the page larger: at scale 2 the page has 1116
    // units, which the scale command in ps_openGraph brings back to 558 points.
    postscriptDevice.width = postscriptDevice.height = toInt(pageSize * ps.scale);

    const std::optional<std::string> font = cp_getvar<std::string>("hcopyfont");
    ps.font = font && isFontName(*font) ? *font : std::string(defaultFont);

    if (findVariable("hcopyfontsize")) {
        ps.fontSize = numberSetting<int>("hcopyfontsize").value_or(ps.fontSize);
        if (ps.fontSize < smallestFontSize || ps.fontSize > largestFontSize) ps.fontSize = defaultFontSize;
    } else {
        ps.fontSize = defaultFontSize;
    }
    // Both sizes are truncated after the addition: a 10 point font gives 6 by 14, a 12 point font
    // 7 by 16.
    ps.charWidth = toInt(charWidthPerPoint * ps.fontSize + 0.5);
    ps.charHeight = toInt(charHeightPerPoint * ps.fontSize + 2.5);
    // The rise of a text above its requested place, in scaled units: 4 for 10 points at scale 1,
    // and 11 for 14 points at scale 2.
    ps.textOffset = {0, toInt(ps.scale * 4 * ps.fontSize / defaultFontSize)};
    return true;
}

bool ps_openGraph(Graph& graph) {
    ps.file = openHardcopy(ps.fileName, "w");
    if (!ps.file) return false;
    // A small scale could truncate the size to 0: at 0.1 a width of 6 becomes 0.6, which is raised
    // to 1.
    graph.charWidth = std::max(toInt(ps.charWidth * ps.scale), 1);
    graph.charHeight = std::max(toInt(ps.charHeight * ps.scale), 1);
    graph.pageWidth = postscriptDevice.width;
    graph.pageHeight = postscriptDevice.height;
    graph.viewLeft = viewLeftChars * ps.charWidth;
    graph.viewBottom = viewBottomLines * ps.charHeight;
    postscriptDevice.xOffset = postscriptDevice.yOffset = toInt(ps.scale * pageOffset);

    emit("%%!PS-Adobe-3.0 EPSF-3.0\n");
    emit("%%%%Creator: %s\n", "tulmek");
    emit("%%%%BoundingBox: %s\n", boundingBox);
    // Shrinks the scaled device units back to points. The font size is multiplied by the scale
    // below, so that the text keeps its size in print.
    emit("%g %g scale\n", 1 / ps.scale, 1 / ps.scale);
    emit("/%s findfont %d scalefont setfont\n", ps.font, toInt(ps.fontSize * ps.scale));

    // A new file starts without a selected dash pattern or an open path. With -1 here, the first
    // style selected is written even if it is the one that the previous file ended with.
    ps.lineStyle = ps.pathStyle = -1;
    ps.pathEnd = {-1, -1};
    ps.segmentCount = 0;
    ps.colourStyle = false;
    return true;
}

// Without an open file there is nothing to finish, which counts as success. A pathStyle other than
// -1 means that segments have been drawn, so what is left of the path is stroked before the page
// is shown.
bool ps_closeDevice() {
    if (!ps.file) return true;
    if (ps.pathStyle != -1) emit("stroke\n");
    emit("showpage\n");
    ps.segmentCount = 0;
    return closeHardcopy(std::move(ps.file), ps.fileName);
}

// The offset is added only on writing; ps.pathEnd stays in the device's own coordinates, so it can
// be compared with the next segment's start.
Pixel onPage(Pixel p) {
    return {p.x + postscriptDevice.xOffset, p.y + postscriptDevice.yOffset};
}

// A segment that starts where the last one ended needs only a lineto. With an offset of 48, (0,0)
// to (10,0) writes "48 48 moveto 58 48 lineto", and going on to (10,5) adds "58 53 lineto".
void ps_drawSegment(Pixel from, Pixel to) {
    if (ps.pathStyle != ps.lineStyle || ps.segmentCount > longestPath) endPath();
    if (ps.segmentCount == 0 || from != ps.pathEnd) {
        const Pixel start = onPage(from);
        emit("%d %d moveto ", start.x, start.y);
    }
    // A segment of no length adds no line and is not counted, but its place still becomes the end
    // of the path.
    if (from != to) {
        const Pixel end = onPage(to);
        emit("%d %d lineto\n", end.x, end.y);
        ++ps.segmentCount;
    }
    ps.pathEnd = to;
    ps.pathStyle = ps.lineStyle;
}

void ps_drawArc(Pixel centre, int radius, double start, double end) {
    while (end <= start) end += 2 * std::numbers::pi;
    // The arc operator joins the current point to the start of the arc with a line, so the point
    // is first moved to that start. Equal angles have been made a full turn above.
    const double x = centre.x + radius * std::cos(start) + postscriptDevice.xOffset;
    const double y = centre.y + radius * std::sin(start) + postscriptDevice.yOffset;
    emit("%f %f moveto ", x, y);
    const Pixel at = onPage(centre);
    emit("%d %d %d %f %f arc\n", at.x, at.y, radius, start * degreesPerRadian, end * degreesPerRadian);
    emit("stroke\n");
    // The stroke has consumed the path, earlier segments included, so the next segment must write
    // its own moveto.
    ps.segmentCount = 0;
}

void ps_useLineStyle(int style) {
    // Forgets the selection without writing anything. ps_drawText comes here when it restores the
    // style and none had been selected before the text.
    if (style == -1) {
        ps.lineStyle = -1;
        return;
    }
    if (style < 0 || style >= postscriptDevice.lineStyleCount) return ft_internalerr("bad linestyleid");
    if (style == ps.lineStyle) return;
    // The dash pattern applies when a path is stroked, not when it is built, so the old path has
    // to be stroked before setdash.
    if (ps.pathStyle != -1) endPath();
    emit("%s 0 setdash\n", dashPatterns[style]);
    ps.lineStyle = style;
}

void ps_drawText(std::string_view text, Pixel lowerLeft) {
    const int style = ps.lineStyle;
    ps_useLineStyle(solidStyle);
    if (ps.segmentCount != 0) endPath();
    const Pixel at = onPage({lowerLeft.x + ps.textOffset.x, lowerLeft.y + ps.textOffset.y});
    emit("%d %d moveto\n", at.x, at.y);
    emit("(%s) show\n", psString(text));
    // Showing the text has moved the current point, so no later segment may be taken to join the
    // old path.
    ps.pathEnd = {-1, -1};
    ps_useLineStyle(style);
}

// Colours are not written; the two colours of the Smith grid are told apart from the rest by the
// grid style. The flag lets textColour return to solid only after such a switch, so a style
// selected in another way is left alone.
void ps_useColour(int colour) {
    if (colour == resistanceColour || colour == reactanceColour) {
        ps_useLineStyle(gridStyle);
        ps.colourStyle = true;
    } else if (colour == textColour && ps.colourStyle) {
        ps_useLineStyle(solidStyle);
        ps.colourStyle = false;
    }
}

}  // namespace

GraphicsDevice postscriptDevice{
    .name = "postscript",
    .initDevice = ps_initDevice,
    .openGraph = ps_openGraph,
    .closeDevice = ps_closeDevice,
    .clearGraph = [] {},
    .drawSegment = ps_drawSegment,
    .drawHSpan = disp_spanAsSegment,
    .drawVSpan = disp_vspanAsSegment,
    .drawArc = ps_drawArc,
    .drawText = ps_drawText,
    .useLineStyle = ps_useLineStyle,
    .useColour = ps_useColour,
    .flushOutput = [] { flushHardcopy(ps.file); },
    .dataToPixel = disp_stdDataToPixel,
};

}  // namespace zarel
