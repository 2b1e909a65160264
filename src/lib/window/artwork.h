// The program's icon and logo.
#pragma once

#include "window/surface.h"

namespace zarel {

// 32 by 32 pixels: a ringing waveform.
Surface programIcon();

// 100 by 41 pixels: the program's name above that waveform.
Surface programLogo();

}  // namespace zarel
