// What an interrupt (ctrl-C) leaves behind, and how long-running work notices it.
//
// The signal handler only sets flags. A simulation polls `interrupted` between its points and pauses. All other work
// calls throwIfInterrupted now and then, which unwinds to the command loop.
#pragma once

#include <csignal>

namespace zarel {

struct InterruptFlags {
    volatile std::sig_atomic_t interrupted = 0;   // an interrupt has arrived during this command
    volatile std::sig_atomic_t pending = 0;       // it arrived outside a simulation and has not unwound the stack yet
    volatile std::sig_atomic_t inSimulation = 0;  // a run is in progress
};

inline InterruptFlags interruptFlags;

// Whether an interrupt has arrived that the work in progress has yet to act on, by pausing or by unwinding.
inline bool interruptWaiting() {
    return interruptFlags.inSimulation ? interruptFlags.interrupted : interruptFlags.pending;
}

// Abandons the running command. Must not be thrown across the frames of a C library.
struct Interrupt {};

inline void throwIfInterrupted() {
    if (!interruptFlags.pending) return;
    interruptFlags.pending = 0;
    throw Interrupt{};
}

}  // namespace zarel
