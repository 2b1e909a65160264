/*
 * Reads a temporary file back from its start, then returns to its end so that printing can
 * continue.
 */
#include "support/capture.h"

namespace zarel::test {

std::string Capture::text() const {
    std::string text(std::ftell(file_.get()), '\0');
    std::rewind(file_.get());
    text.resize(std::fread(text.data(), 1, text.size(), file_.get()));
    std::fseek(file_.get(), 0, SEEK_END);
    return text;
}

}  // namespace zarel::test
