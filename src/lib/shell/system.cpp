/*
 * Runs command lines in a child shell that is wired to the current streams, and names and checks
 * files. cp_runsystem flushes the program's own output, ignores the keyboard's signals, spawns the
 * shell and waits for it. The guards bring the signals back on every return.
 */
#include "shell/system.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "util/scope.h"
#include "util/streams.h"

namespace zarel {

namespace {

// Ignores a signal until the guard that is returned ends.
auto ignoreSignal(int signal) {
    struct sigaction ignore {};
    struct sigaction usual {};
    ignore.sa_handler = SIG_IGN;
    sigaction(signal, &ignore, &usual);
    // The old action is captured by value, as this frame is gone when the guard runs.
    return ScopeExit([signal, usual] { sigaction(signal, &usual, nullptr); });
}

// Starts /bin/sh on the current streams, with the keyboard's signals in their default state. Returns 0 or an errno.
int spawnShell(pid_t& child, std::string command) {
    posix_spawn_file_actions_t streams;
    posix_spawn_file_actions_init(&streams);
    const ScopeExit dropStreams([&] { posix_spawn_file_actions_destroy(&streams); });
    posix_spawn_file_actions_adddup2(&streams, fileno(cp_inputstream), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&streams, fileno(cp_outputstream), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&streams, fileno(cp_errorstream), STDERR_FILENO);

    sigset_t keyboard;
    sigemptyset(&keyboard);
    sigaddset(&keyboard, SIGINT);
    sigaddset(&keyboard, SIGQUIT);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    const ScopeExit dropAttributes([&] { posix_spawnattr_destroy(&attributes); });
    // An ignored signal stays ignored across an exec, so without this reset Ctrl-C would not stop
    // the child.
    posix_spawnattr_setsigdefault(&attributes, &keyboard);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::string name = "sh";
    std::string option = "-c";
    const std::array<char*, 4> arguments{name.data(), option.data(), command.data(), nullptr};
    return posix_spawn(&child, "/bin/sh", &streams, &attributes, arguments.data(), environ);
}

}  // namespace

bool cp_runsystem(const std::string& command) {
    // Buffered text must go out before the child writes, or it would appear after the child's.
    std::fflush(nullptr);

    // The keyboard belongs to the other program while it runs.
    const auto interrupt = ignoreSignal(SIGINT);
    const auto quit = ignoreSignal(SIGQUIT);
    pid_t child = 0;
    if (const int error = spawnShell(child, command)) {
        // posix_spawn returns its error instead of setting errno.
        errno = error;
        printSystemError("/bin/sh");
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        // A signal can interrupt the wait while the child still runs, so it is tried again.
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool cp_filepresent(const std::string& path) {
    struct stat file {};
    // stat follows links, so a link to a regular file counts.
    return stat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode);
}

std::string tmpfile_name(std::string_view prefix) {
    return txt_format("%s0.tmp", prefix);
}

}  // namespace zarel
