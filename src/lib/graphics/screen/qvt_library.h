// The QVT drawing library: a frame buffer with a colour table, in device coordinates.
//
// It has two surfaces of the size of the plot window's client area. The plot is drawn on the drawing surface. The
// overlay is a copy of it with the cursors or the zoom rectangle on top, so that these never spoil the plot. Lines and
// arcs always go to the drawing surface; spans, rectangles and text go to the target, which the window shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/geometry.h"
#include "window/cell_font.h"
#include "window/surface.h"

namespace zarel {

enum class QvtResult { Ok = 1, IllegalLineStyle = -70, CannotOpen = -180 };

std::string qvtlib_errorText(QvtResult result);

enum class QvtCapability {
    Width = 1,  // this and the height are the largest coordinate
    Height = 2,
    Colours = 3,
    LineStyles = 6,
    CharHeight = 32,
    CharWidth = 33,
    DefinableLineStyles = 43,
};

// -1 for a code that the library does not know.
int qvtlib_capability(QvtCapability code);

// Connects to the display, without opening a window. A batch run has no display.
QvtResult qvtlib_open();

// Opens the plot window unless it is open, and gives it black surfaces of its present size.
void qvtlib_prepare();

// Destroys the plot window, if there is one. The next qvtlib_prepare opens a new one.
void qvtlib_close();

// The same for the front end, after an interrupt and when a resumed run stops.
inline void qvtlib_shutdown() {
    qvtlib_close();
}

// Clears both surfaces.
void qvtlib_erase();

// Lets the window show the picture and respond to the user, unless it has just done so.
void qvtlib_flush();

// Both numbers wrap round. Line styles show only in spans; lines are solid.
void qvtlib_useColour(int index);
void qvtlib_useLineStyle(int index);

void qvtlib_setPaletteEntry(int index, Rgb colour);

// The pattern is kept, but the spans go on using the built-in ones.
QvtResult qvtlib_setDashPattern(int index, std::uint8_t pattern);

void qvtlib_line(Pixel from, Pixel to);
void qvtlib_arc(Pixel centre, int radius, int startDegree, int endDegree);
void qvtlib_hspan(int x1, int y, int x2);
void qvtlib_vspan(int x, int y1, int y2);
void qvtlib_rect(Pixel corner, Pixel opposite);
void qvtlib_text(std::string_view text, Pixel lowerLeft, TextDirection direction = TextDirection::Horizontal);

// Makes a fresh copy of the drawing surface the target. On it spans invert and rectangles are white.
void qvtlib_beginOverlay();

// Makes the drawing surface the target again.
void qvtlib_endOverlay();

const Surface& qvtlib_target();

// The device coordinates of a point of the window.
Pixel qvtlib_devicePixel(ScreenPoint point);

}  // namespace zarel
