/*
 * Starts the program as a child process and hands back its output and exit status, through
 * temporary files for a scripted run or a pseudo-terminal for a dialogue. Both ways fork into
 * becomeZarel, which sets the environment and a time limit, and rely on statusOf to reap the
 * child. The result of runZarel passes through runCommands, which cuts out the prompts, to
 * outputOf and expectSessions. A Terminal gathers text in unread_ through readMore, and waitFor
 * consumes it from there.
 */
#include "support/program.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "support/files.h"
#include "util/streams.h"

namespace zarel::test {

namespace {

constexpr int patienceSeconds = 120;

// Turns a forked child into the program, which is killed when it hangs.
[[noreturn]] void becomeZarel(std::vector<std::string> args, std::vector<std::string> settings) {
    for (const char* name : {"ZAREL_LIB_DIR", "ZAREL_NEWS", "ZAREL_HELP_DIR", "ZAREL_SCRIPTS", "ZAREL_EDITOR", "EDITOR",
                             "DISPLAY", "DEVICE"}) {
        unsetenv(name);
    }
    setenv("TERM", "dumb", 1);
    setenv("INPUTRC", "/dev/null", 1);
    // putenv keeps the pointer, not a copy, so the strings must stay alive; they do, as this
    // function never returns. Coming after the unsetenv loop, a setting can bring back a variable
    // removed there.
    for (std::string& setting : settings) putenv(setting.data());

    args.insert(args.begin(), "zarel");
    std::vector<char*> argv;
    for (std::string& word : args) argv.push_back(word.data());
    argv.push_back(nullptr);
    // A pending alarm survives execv, so a hanging program dies of SIGALRM, signal 14, and
    // statusOf reports 128 + 14 = 142.
    alarm(patienceSeconds);
    execv(ZAREL_PROGRAM, argv.data());
    std::perror(ZAREL_PROGRAM);
    // _exit leaves alone the exit handlers and unflushed stdio buffers that fork copied from the
    // test process.
    _exit(127);
}

int statusOf(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string contentsOf(const File& file) {
    // The child wrote through a duplicate of this descriptor, past the FILE's own buffer, so both
    // size and text are taken from the descriptor. pread starts at 0 whatever the shared offset
    // is.
    std::string text(lseek(fileno(file.get()), 0, SEEK_END), '\0');
    EXPECT_EQ(pread(fileno(file.get()), text.data(), text.size(), 0), std::ssize(text));
    return text;
}

// Where the next prompt, "Zarel 12 -> ", begins.
std::size_t findPrompt(std::string_view text) {
    constexpr std::string_view start = "Zarel ";
    for (std::size_t at = text.find(start); at != text.npos; at = text.find(start, at + 1)) {
        // In "Zarel 12 -> " the digits start at at + 6 and end is at + 8, where " -> " must
        // follow. "Zarel -> " without a number is passed over.
        const std::size_t end = text.find_first_not_of("0123456789", at + start.size());
        if (end != text.npos && text.substr(end).starts_with(" -> ")) return at;
    }
    return text.npos;
}

// What stands between the line of each prompt and the next prompt.
std::string betweenPrompts(std::string_view transcript) {
    std::string output;
    for (std::size_t prompt = findPrompt(transcript); prompt != transcript.npos;) {
        const std::size_t lineEnd = transcript.find('\n', prompt);
        if (lineEnd == transcript.npos) break;
        transcript.remove_prefix(lineEnd + 1);
        prompt = findPrompt(transcript);
        // Text before the first prompt and after the last is dropped: "hi\nZarel 1 -> \n5\nZarel 2
        // -> \nbye\n" gives "5\n".
        if (prompt != transcript.npos) output += transcript.substr(0, prompt);
    }
    return output;
}

}  // namespace

ProgramRun runZarel(const std::vector<std::string>& args, std::string_view input,
                    const std::vector<std::string>& settings) {
    const File in(std::tmpfile());
    const File out(std::tmpfile());
    const File err(std::tmpfile());
    writeText(in.get(), input);
    // Flushes the buffered input to the file and moves the offset, which the child will share,
    // back to the start; this has to precede the fork.
    std::rewind(in.get());

    const pid_t child = fork();
    if (child == 0) {
        dup2(fileno(in.get()), STDIN_FILENO);
        dup2(fileno(out.get()), STDOUT_FILENO);
        dup2(fileno(err.get()), STDERR_FILENO);
        becomeZarel(args, settings);
    }
    const int status = statusOf(child);
    ProgramRun run{status, contentsOf(out), contentsOf(err)};
    // A session without a display says so when it starts.
    constexpr std::string_view noDisplay =
        "external error:  QVT error: Can't open or close device\n"
        "Warning: can't initialize display device for graphics.\n";
    if (const std::size_t at = run.err.find(noDisplay); at != run.err.npos) run.err.erase(at, noDisplay.size());
    return run;
}

ProgramRun runCommands(std::string_view lines, const std::vector<std::string>& args) {
    ProgramRun run = runZarel(args, lines);
    EXPECT_EQ(run.status, 0) << lines << '\n' << run.err;
    run.out = betweenPrompts(run.out);
    return run;
}

std::string outputOf(std::string_view lines, const std::vector<std::string>& args) {
    const ProgramRun run = runCommands(lines, args);
    EXPECT_EQ(run.err, "") << lines;
    return run.out;
}

void expectSessions(const std::vector<Session>& sessions, const std::vector<std::string>& args) {
    for (const Session& session : sessions) {
        // Each session is a new process, so nothing set in one carries over to the next.
        const ProgramRun run = runCommands(session.lines, args);
        EXPECT_EQ(run.out, session.out) << session.lines;
        EXPECT_EQ(run.err, session.err) << session.lines;
    }
}

Terminal::Terminal(const std::vector<std::string>& args, const std::vector<std::string>& settings) {
    const winsize size{.ws_row = 24, .ws_col = 200};
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) becomeZarel(args, settings);
    EXPECT_GT(child_, 0) << "no pseudo-terminal";
}

Terminal::~Terminal() {
    // child_ is 0 after finish and -1 when forkpty failed. kill would take 0 as the test's own
    // process group and -1 as every process it may signal.
    if (child_ > 0) {
        kill(child_, SIGKILL);
        statusOf(child_);
    }
    close(master_);
}

void Terminal::type(std::string_view keys) {
    EXPECT_EQ(write(master_, keys.data(), keys.size()), std::ssize(keys));
}

std::string Terminal::waitFor(std::string_view text) {
    std::size_t at = 0;
    // readMore blocks, but the child's alarm bounds the wait. With "abc> def" unread, waiting for
    // "> " returns "abc" and leaves "def".
    while ((at = unread_.find(text)) == unread_.npos) {
        if (readMore()) continue;
        ADD_FAILURE() << "waited in vain for \"" << text << "\" after:\n" << unread_;
        return std::exchange(unread_, {});
    }
    std::string before = unread_.substr(0, at);
    unread_.erase(0, at + text.size());
    return before;
}

int Terminal::finish() {
    // Draining the terminal first keeps the program from blocking on a full buffer while statusOf
    // waits for it.
    while (readMore()) {
    }
    return statusOf(std::exchange(child_, 0));
}

// False once the program has ended.
bool Terminal::readMore() {
    std::array<char, BUFSIZ> buffer;
    const ssize_t count = read(master_, buffer.data(), buffer.size());
    // On Linux a read from the master fails with EIO, rather than returning 0, once the program's
    // side is closed; both mean the end.
    if (count <= 0) return false;
    unread_.append(buffer.data(), count);
    std::erase(unread_, '\r');
    return true;
}

ProgramRun runTool(const std::string& command) {
    const std::string line = command + " 2>tool-errors";
    std::FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return {.status = -1, .out = {}, .err = {}};
    }
    std::string out;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
    // pclose waits for the shell to end, so "tool-errors" is complete when it is read below.
    const int status = pclose(pipe);
    return {.status = WEXITSTATUS(status), .out = out, .err = readFile("tool-errors")};
}

}  // namespace zarel::test
