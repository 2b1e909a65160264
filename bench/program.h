// The program seen from outside: decks written to a scratch folder, and runs of the real executable.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace zarel::bench {

// What one run of a program cost, and what it printed.
struct RunCost {
    double cpuSeconds = 0;   // user and system time of the child
    double wallSeconds = 0;  // from start to exit
    long peakKib = 0;        // its largest resident set
    int status = -1;         // its exit status, or -1 when it did not exit normally
    std::string output;      // standard output and error together
};

// The pattern with each {} or {n} replaced by the next or the n-th value, as std::format would.
template <class... Values>
std::string fill(std::string_view pattern, const Values&... values) {
    [[maybe_unused]] const auto text = []<class T>(const T& value) {
        if constexpr (std::is_convertible_v<T, std::string>)
            return std::string(value);
        else
            return std::to_string(value);
    };
    const std::vector<std::string> texts{text(values)...};
    std::string result;
    std::size_t next = 0;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] != '{') {
            result += pattern[at];
            continue;
        }
        const std::size_t close = pattern.find('}', at);
        const std::string_view digits = pattern.substr(at + 1, close - at - 1);
        result += texts.at(digits.empty() ? next++ : std::stoul(std::string(digits)));
        at = close;
    }
    return result;
}

// A scratch folder that lives as long as the benchmark run.
class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zarel-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline const std::filesystem::path& scratch() {
    static const Scratch folder;
    return folder.path();
}

inline std::filesystem::path writeFile(const std::string& name, const std::string& text) {
    std::filesystem::path path = scratch() / name;
    std::ofstream(path) << text;
    return path;
}

// Runs `arguments` (the program first) in the scratch folder through the launcher, with `input` on its standard
// input and no display to open.
inline RunCost runProgram(const std::vector<std::string>& arguments, const std::string& input = "") {
    const std::filesystem::path inputPath = writeFile("input.txt", input);
    const std::filesystem::path outputPath = scratch() / "output.txt";
    const std::filesystem::path costPath = scratch() / "cost.txt";
    std::filesystem::remove(costPath);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(scratch().c_str()) != 0 || freopen(inputPath.c_str(), "r", stdin) == nullptr ||
            freopen(outputPath.c_str(), "w", stdout) == nullptr || dup2(fileno(stdout), fileno(stderr)) < 0)
            _exit(127);
        unsetenv("DISPLAY");
        std::vector<std::string> words{ZAREL_LAUNCHER, costPath.string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        argv.reserve(words.size() + 1);
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    RunCost cost;
    if (!(std::ifstream(costPath) >> cost.cpuSeconds >> cost.wallSeconds >> cost.peakKib >> cost.status))
        cost.status = -1;
    std::ostringstream text;
    text << std::ifstream(outputPath).rdbuf();
    cost.output = text.str();
    return cost;
}

// The number after "name = " in the statistics that `.options acct` prints, or 0.
inline double statistic(const std::string& output, const std::string& name) {
    const std::size_t at = output.rfind(name + " = ");
    return at == std::string::npos ? 0 : std::strtod(output.c_str() + at + name.size() + 3, nullptr);
}

}  // namespace zarel::bench
