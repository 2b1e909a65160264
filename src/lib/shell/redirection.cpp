/*
 * Splits one command's words into redirections and plain words, and points the current streams at
 * the named files while the object lives. The field initialisers save the outer streams, so the
 * object must exist before cp_ioredir runs and must outlive the command. cp_ioredir walks the
 * words from the left and hands the rest to redirectInput or redirectOutput at each sign. The
 * destructor puts the saved streams back, after an error too.
 */
#include "shell/redirection.h"

#include "shell/settings.h"
#include "shell/system.h"
#include "shell/variables.h"

namespace zarel {

namespace {

const MarkedWord& takeWord(std::span<const MarkedWord>& words) {
    const MarkedWord& word = words.front();
    words = words.subspan(1);
    return word;
}

// Drops the whole word, so each sign must come as a word of its own: ">>& out" arrives as ">",
// ">", "&" and "out".
bool takeSign(std::span<const MarkedWord>& words, char sign) {
    if (words.empty() || !words.front().starts_with(plainChar(sign))) return false;
    words = words.subspan(1);
    return true;
}

bool refuse(std::string_view reason) {
    printErr("Error: %s.\n", reason);
    return false;
}

// Makes the file the current stream, or reports why it cannot be opened.
File openAs(std::FILE*& stream, const std::string& word, const char* mode) {
    File file(std::fopen(word_unquote(word).c_str(), mode));
    if (file) {
        stream = file.get();
    } else {
        printSystemError(word);
    }
    return file;
}

}  // namespace

Redirection::~Redirection() {
    // The streams go back first, so that none of them still points at the file when it closes.
    cp_inputstream = outerInput_;
    cp_outputstream = outerOutput_;
    cp_errorstream = outerError_;
    if (output_ && !closeFile(std::move(output_))) {
        printSystemError(outputName_);
        runMode.failed = true;
    }
}

std::optional<WordChain> Redirection::cp_ioredir(std::span<const MarkedWord> args) {
    WordChain others;
    others.reserve(args.size());
    while (!args.empty()) {
        if (takeSign(args, '<')) {
            if (!redirectInput(args)) return std::nullopt;
        } else if (takeSign(args, '>')) {
            if (!redirectOutput(args)) return std::nullopt;
        } else {
            others.push_back(word_unmark(takeWord(args)));
        }
    }
    return others;
}

bool Redirection::redirectInput(std::span<const MarkedWord>& rest) {
    if (inputRedirected_) return refuse("ambiguous input redirect");
    // A flag is kept because "<<" opens no file, yet must still rule out a second "<".
    inputRedirected_ = true;
    if (rest.empty()) return refuse("missing name for input");
    if (takeSign(rest, '<')) return true;  // "<<" is accepted and leaves the input where it is
    input_ = openAs(cp_inputstream, word_unmark(takeWord(rest)), "re");
    return input_ != nullptr;
}

bool Redirection::redirectOutput(std::span<const MarkedWord>& rest) {
    if (output_) return refuse("ambiguous output redirect");
    const bool append = takeSign(rest, '>');
    const bool withErrors = takeSign(rest, '&');
    if (rest.empty()) return refuse("missing name for output");

    outputName_ = word_unmark(takeWord(rest));
    // Only regular files count as present, so "> /dev/null" works under noclobber.
    if (!append && findVariable("noclobber") && cp_filepresent(word_unquote(outputName_))) {
        std::fflush(stdout);
        printTo(stderr, "Error: %s: file exists\n", word_unquote(outputName_));
        return false;
    }
    std::fflush(cp_outputstream);  // the file may be the one that the outer stream writes
    output_ = openAs(cp_outputstream, outputName_, append ? "ae" : "we");
    // Both streams share one FILE, so output and errors keep their order in a single buffer.
    if (output_ && withErrors) cp_errorstream = output_.get();
    return output_ != nullptr;
}

}  // namespace zarel
