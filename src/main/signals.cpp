#include "main/signals.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "shell/settings.h"
#include "util/interrupt.h"

namespace zarel {

namespace {

// A handler may have interrupted stdio, so it writes past it.
void say(std::string_view text) {
    const int interruptedErrno = errno;
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    errno = interruptedErrno;
}

[[noreturn]] void die(std::string_view text) {
    say(text);
    _exit(EXIT_FAILURE);
}

void ft_onintr(int) {
    say(interruptFlags.interrupted ? "Interrupt (ouch)\n" : "Interrupt\n");
    interruptFlags.interrupted = 1;
    if (!interruptFlags.inSimulation) interruptFlags.pending = 1;
}

void ft_onfpe(int) {
    die("Error: floating point exception.\n");
}

void ft_onill(int) {
    die("\ninternal error -- illegal instruction\n");
}

void ft_onsegv(int) {
    die("\ninternal error -- segmentation violation\n");
}

void install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART | SA_ONSTACK;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void installSignalHandlers() {
    // The handlers have a stack of their own, since the fault may be that the usual one is full.
    static std::array<char, 1 << 16> handlerStack;
    const stack_t stack{.ss_sp = handlerStack.data(), .ss_size = handlerStack.size()};
    sigaltstack(&stack, nullptr);

    if (!runMode.batch) {
        install(SIGINT, ft_onintr);
        install(SIGFPE, ft_onfpe);
    }
    install(SIGILL, ft_onill);
    install(SIGSEGV, ft_onsegv);
}

}  // namespace zarel
