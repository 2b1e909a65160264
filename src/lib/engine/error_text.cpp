/*
 * Keeps a single error text for all callers, so a newer failure replaces an untaken one.
 */
#include "engine/error_text.h"

#include <utility>

namespace zarel {
namespace {

std::string lastErrorText;

}  // namespace

ErrorCode failWith(ErrorCode code, std::string text) {
    lastErrorText = std::move(text);
    return code;
}

std::string takeErrorText() {
    return std::exchange(lastErrorText, {});
}

}  // namespace zarel
