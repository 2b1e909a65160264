// Runs the real program, in the test's scratch folder and without the user's ZAREL_ variables or display; and outside
// tools, which read what it writes.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace zarel::test {

struct ProgramRun {
    int status;  // the exit status; 128 plus the number of a signal that killed it
    std::string out;
    std::string err;
};

// `settings` are further environment variables, each as "NAME=value".
ProgramRun runZarel(const std::vector<std::string>& args, std::string_view input = {},
                    const std::vector<std::string>& settings = {});

// Feeds the lines to an interactive session. The output is only what the commands print: the banner, the prompts with
// their lines and the closing `quit` are cut out. A status other than 0 fails the test.
ProgramRun runCommands(std::string_view lines, const std::vector<std::string>& args = {});

// The output of runCommands. Any text on the error stream fails the test.
std::string outputOf(std::string_view lines, const std::vector<std::string>& args = {});

// Lines for runCommands, and exactly what they must print.
struct Session {
    std::string lines;
    std::string out;
    std::string err = {};
};

void expectSessions(const std::vector<Session>& sessions, const std::vector<std::string>& args = {});

// Runs a shell command line in the scratch folder. Its error stream passes through the file "tool-errors".
ProgramRun runTool(const std::string& command);

// The program on a pseudo-terminal.
class Terminal {
public:
    explicit Terminal(const std::vector<std::string>& args = {}, const std::vector<std::string>& settings = {});
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal();

    // "\003" is ctrl-C and "\004" ctrl-D.
    void type(std::string_view keys);

    // Waits for the text and returns what has appeared before it since the last wait, without carriage returns. A text
    // that never comes fails the test.
    std::string waitFor(std::string_view text);

    // Waits for the program to end and returns its status.
    int finish();

private:
    bool readMore();

    int master_ = -1;
    pid_t child_ = 0;
    std::string unread_;
};

}  // namespace zarel::test
