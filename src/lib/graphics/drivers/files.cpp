/*
 * Opens, flushes and closes hardcopy files and reports system errors; a null file is skipped by
 * the flush and counts as closed.
 */
#include "graphics/drivers/files.h"

namespace zarel {

File openHardcopy(const std::string& name, const char* mode) {
    File file(std::fopen(name.c_str(), mode));
    if (!file) printSystemError(name);
    return file;
}

void flushHardcopy(const File& file) {
    if (file) std::fflush(file.get());
}

bool closeHardcopy(File file, const std::string& name) {
    if (!file || closeFile(std::move(file))) return true;
    printSystemError(name);
    return false;
}

}  // namespace zarel
