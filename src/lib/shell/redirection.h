// The redirections of one command: "< file", "> file" and ">> file", with ">&" and ">>&" for the errors too.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "shell/marked.h"
#include "util/streams.h"

namespace zarel {

// Holds the files of a command. At its end the streams return to what they were, and output that was lost is reported.
class Redirection {
public:
    Redirection() = default;
    Redirection(const Redirection&) = delete;
    Redirection& operator=(const Redirection&) = delete;
    ~Redirection();

    // Applies the redirections among the arguments and returns the other words; none after an error.
    std::optional<WordChain> cp_ioredir(std::span<const MarkedWord> args);

private:
    // Each takes the words that follow its sign.
    bool redirectInput(std::span<const MarkedWord>& rest);
    bool redirectOutput(std::span<const MarkedWord>& rest);

    std::FILE* const outerInput_ = cp_inputstream;
    std::FILE* const outerOutput_ = cp_outputstream;
    std::FILE* const outerError_ = cp_errorstream;
    bool inputRedirected_ = false;
    File input_;
    File output_;
    std::string outputName_;
};

}  // namespace zarel
