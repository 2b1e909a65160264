// The font of all text in a plot: glyphs of 5 by 7 pixels in cells of 7 by 8, for the printable ASCII characters.
#pragma once

#include <string_view>

#include "window/surface.h"

namespace zarel {

inline constexpr ScreenSize fontCell{7, 8};

// Vertical text stacks its upright characters from top to bottom.
enum class TextDirection { Horizontal, Vertical };

// Paints the glyphs and leaves their background alone. A character without a glyph still takes its cell.
void drawCellText(Surface& surface, std::string_view text, ScreenPoint topLeft, Rgb colour,
                  TextDirection direction = TextDirection::Horizontal);

}  // namespace zarel
