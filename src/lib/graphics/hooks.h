// What the graphics need from the layers above them. Start-up fills the record.
#pragma once

#include <optional>
#include <string>

namespace zarel {

struct GraphicsHooks {
    // The name of the current circuit, once its deck has been parsed; none when there is no such circuit.
    std::optional<std::string> (*currentCircuit)() = [] { return std::optional<std::string>(); };
};

inline GraphicsHooks graphicsHooks;

}  // namespace zarel
