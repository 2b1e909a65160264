#include "util/allocation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Even an empty object needs an address of its own.
void* tryToAllocate(std::size_t size) {
    return std::malloc(std::max<std::size_t>(size, 1));
}

}  // namespace

void* zarel::mem_alloc(std::size_t size) {
    if (void* block = tryToAllocate(size)) return block;

    // Nothing here may allocate, and no destructor may run: its object could be the one that is half-way through
    // growing.
    std::fflush(nullptr);
    std::fprintf(stderr, "malloc: Internal Error: can't allocate %zu bytes.\n", size);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// The library's array forms are built on these.

void* operator new(std::size_t size) {
    return zarel::mem_alloc(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return tryToAllocate(size);
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

// Read by the address sanitizer, which would otherwise end the program itself, with a report of its own.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the name is the sanitizer's
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
