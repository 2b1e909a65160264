// One block of the tables of `show` and `showmod`: a column for each device, and a row for each parameter.
#pragma once

#include <span>
#include <string>

#include "control/parameters.h"

namespace zarel {

// The width of a label and of a cell, with a character to spare.
inline constexpr int showColumnWidth = 11;

// Which rows of the parameter table are shown without being named.
enum class Detail { None, Ordinary, Full };

// The block for instances, or for models, that are all of one type. The rows of the keywords come last.
std::string showBlock(const EngineCircuit& engine, std::span<const DeviceRef> devices, Detail detail,
                      const WordChain& keywords);

}  // namespace zarel
