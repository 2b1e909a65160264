#include "shell/input.h"

#include <poll.h>
#include <readline/history.h>
#include <readline/readline.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "shell/host.h"
#include "shell/settings.h"
#include "util/interrupt.h"
#include "util/scope.h"

namespace zarel {

namespace {

// Returns when the standard input can be read. The interrupt signal is let through only inside ppoll, so that none
// slips in between the test of its flag and the wait.
void waitForInput() {
    shellHost().awaitInput();

    sigset_t interrupt;
    sigset_t usual;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &usual);
    const ScopeExit unblock([&] { sigprocmask(SIG_SETMASK, &usual, nullptr); });

    pollfd input{.fd = STDIN_FILENO, .events = POLLIN};
    do {
        throwIfInterrupted();
    } while (ppoll(&input, 1, nullptr, &usual) < 0 && errno == EINTR);
}

// The standard input has a buffer of its own here, since stdio cannot tell whether a read would wait.
int nextStandardByte() {
    static std::array<char, BUFSIZ> buffer;
    static std::string_view unread;
    if (unread.empty()) {
        waitForInput();
        // What the user has typed ahead stays in the terminal, where the line editor finds it.
        const ssize_t count = read(STDIN_FILENO, buffer.data(), isatty(STDIN_FILENO) ? 1 : buffer.size());
        if (count < 0) printSystemError("read");
        if (count <= 0) return EOF;
        unread = {buffer.data(), static_cast<std::size_t>(count)};
    }
    const unsigned char byte = unread.front();
    unread.remove_prefix(1);
    return byte;
}

int nextByte(std::FILE* stream) {
    return stream == stdin ? nextStandardByte() : std::getc(stream);
}

// Readline is driven a character at a time, so that an interrupt is thrown between its calls and never through them.
std::optional<std::string> readEditedLine(const std::string& prompt) {
    static bool done;
    static std::optional<std::string> result;
    done = false;

    std::fflush(stdout);
    rl_callback_handler_install(prompt.c_str(), [](char* line) {
        rl_callback_handler_remove();
        done = true;
        result = line ? std::optional<std::string>(line) : std::nullopt;
        std::free(line);
    });
    const ScopeExit abandonLine([] {
        if (done) return;
        rl_free_line_state();
        rl_callback_sigcleanup();
        rl_callback_handler_remove();
    });
    while (!done) {  // NOLINT(bugprone-infinite-loop): the line handler sets done
        waitForInput();
        rl_callback_read_char();
    }

    if (result && !result->empty()) add_history(result->c_str());
    return result;
}

}  // namespace

std::optional<std::string> readPlainLine(std::FILE* stream) {
    std::string line;
    for (int c = nextByte(stream); c != '\n'; c = nextByte(stream)) {
        if (c == EOF) return line.empty() ? std::nullopt : std::optional(line);
        line += static_cast<char>(c);
    }
    return line;
}

std::optional<std::string> cp_readreply(std::string_view prompt, std::FILE* stream) {
    writeText(cp_outputstream, prompt);
    std::fflush(cp_outputstream);
    std::optional<std::string> line = readPlainLine(stream);
    if (line && !prompt.empty() && stream == stdin && !atTerminal()) printOut("%s\n", *line);
    return line;
}

std::optional<std::string> cp_askfor(std::string_view question) {
    return cp_readreply(txt_format("%s: ", question));
}

std::optional<std::string> readCommandLine(const std::string& prompt) {
    throwIfInterrupted();
    return atTerminal() ? readEditedLine(prompt) : cp_readreply(prompt, stdin);
}

int cp_streamchar(std::FILE* stream) {
    const int c = nextByte(stream);
    return c == controlD && runMode.interactive && !runMode.noCompletion ? EOF : c;
}

bool atTerminal() {
    static const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    return terminal && cp_inputstream == stdin && cp_outputstream == stdout;
}

void cp_rlinit() {
    if (!atTerminal()) return;
    rl_catch_signals = 0;
    rl_change_environment = 0;
    rl_initialize();

    // Bytes above 127 are text in every locale, and pasted lines arrive one by one.
    rl_variable_bind("input-meta", "on");
    rl_variable_bind("output-meta", "on");
    rl_variable_bind("convert-meta", "off");
    rl_variable_bind("enable-bracketed-paste", "off");
    rl_read_init_file("inputrc");
}

}  // namespace zarel
