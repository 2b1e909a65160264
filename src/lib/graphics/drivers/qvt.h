// The screen as a display device: it draws through the QVT library into the plot window.
#pragma once

#include "graphics/display.h"

namespace zarel {

extern GraphicsDevice qvtDevice;

}  // namespace zarel
