// launch <cost file> <program> <argument>...: runs the program and writes what it cost into the file, as
// "<cpu seconds> <wall seconds> <peak KiB> <exit status>".
//
// A process that the benchmark forks starts with the benchmark's own resident set, which its peak then counts. This
// small program is started first, so that the program it forks in turn is measured on its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "Usage: launch cost-file program [argument ...]\n");
        return EXIT_FAILURE;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return EXIT_FAILURE;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6; };
    std::FILE* cost = std::fopen(argv[1], "w");
    if (cost == nullptr) return EXIT_FAILURE;
    std::fprintf(cost, "%.6f %.6f %ld %d\n", seconds(usage.ru_utime) + seconds(usage.ru_stime), wall, usage.ru_maxrss,
                 WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return std::fclose(cost) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
