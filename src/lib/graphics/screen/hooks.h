// What the screen needs from outside the graphics.
#pragma once

#include <optional>
#include <string>

#include "window/window_system.h"

namespace zarel {

struct ScreenHooks {
    const WindowSystem* windows = &desktop;

    // For the window's title: the name of the circuit that was loaded last.
    std::optional<std::string> (*newestCircuit)() = [] { return std::optional<std::string>(); };
};

inline ScreenHooks screenHooks;

inline const WindowSystem& windowSystem() {
    return *screenHooks.windows;
}

}  // namespace zarel
