// The hardcopy devices, which write one graph into the file of the hardcopy in progress: Encapsulated PostScript and
// the Unix plot format.
#pragma once

#include "graphics/display.h"
#include "util/streams.h"

namespace zarel {

extern GraphicsDevice postscriptDevice;
extern GraphicsDevice plot5Device;

// The output file of a hardcopy, opened anew; null after the system's message.
File openHardcopy(const std::string& name, const char* mode);

// Sends what the open file holds on its way.
void flushHardcopy(const File& file);

// False after the system's message when the file's data have not all arrived.
bool closeHardcopy(File file, const std::string& name);

}  // namespace zarel
