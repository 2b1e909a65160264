// The allocator behind every `new` and every container of the program. Callers never see it fail.
#pragma once

#include <cstddef>

namespace zarel {

// A block for std::free. When memory runs out it says so and ends the program with status 1.
//
// It has C linkage so that the build can ask the linker for it by name.
extern "C" void* mem_alloc(std::size_t size);

}  // namespace zarel
