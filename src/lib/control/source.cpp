/*
 * Opens deck and script files by name and passes their text to inp_loaddeck. com_source and
 * inp_loaddecks both work through loadFiles, and differ in the search path, the kind of load and
 * what a failure means for the files before it. One name is read straight from its file, while
 * several are first gathered in a string.
 */
#include "control/source.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "shell/settings.h"
#include "util/scope.h"
#include "util/text.h"

namespace zarel {
namespace {

FoundFile openDeck(const std::string& name, const SearchPath& path) {
    FoundFile found = inp_searchopen(name, "r", path);
    if (!found.file) printSystemError(name);
    return found;
}

// Adds the file's lines to the text. False, after the system's error text, when it cannot be read.
bool appendFile(std::string& text, const std::string& name, const SearchPath& path) {
    const File file = openDeck(name, path).file;
    if (!file) return false;
    std::array<char, BUFSIZ> block;
    while (const std::size_t size = std::fread(block.data(), 1, block.size(), file.get())) {
        text.append(block.data(), size);
    }
    if (std::ferror(file.get())) {
        printSystemError(name);
        return false;
    }
    // Without this the last line of one file and the first of the next could run together.
    if (!text.empty() && !text.ends_with('\n')) text += '\n';
    return true;
}

// What to do with the earlier files when one cannot be read.
enum class OnFailure { LoadNothing, LoadEarlierFiles };

bool loadFiles(const WordChain& names, const SearchPath& path, LoadAs kind, OnFailure onFailure) {
    // Reading a file does not count as interactive, even when started from a prompt; the old value
    // returns on leaving.
    const ScopedValue reading(runMode.interactive, false);
    if (names.size() == 1) return inp_loadnamed(names.front(), path, kind);

    std::string text;
    const bool complete = std::ranges::all_of(names, [&](const auto& name) { return appendFile(text, name, path); });
    // The text can be empty though all files were read, if they hold nothing; then nothing is
    // loaded and the answer is still true.
    if (text.empty() || (!complete && onFailure == OnFailure::LoadNothing)) return complete;
    // The stream reads the string in place, so `text` has to outlive it; being declared first, it
    // does.
    const File joined(fmemopen(text.data(), text.size(), "r"));
    if (!joined) throw std::bad_alloc();
    inp_loaddeck(joined.get(), kind);
    return complete;
}

}  // namespace

bool inp_loadnamed(const std::string& name, const SearchPath& path, LoadAs kind) {
    const FoundFile found = openDeck(name, path);
    if (!found.file) return false;
    std::error_code ignored;  // a pipe has no path, which leaves its circuit without a file name
    inp_loaddeck(found.file.get(), kind, std::filesystem::canonical(found.path, ignored));
    return true;
}

bool inp_loaddecks(const WordChain& names) {
    return loadFiles(names, std::nullopt, LoadAs::Circuit,
                     runMode.batch ? OnFailure::LoadNothing : OnFailure::LoadEarlierFiles);
}

void inp_loadfile(const std::string& name) {
    com_source({name});
}

void com_source(const WordChain& args) {
    WordChain names(args.size());
    std::ranges::transform(args, names.begin(), word_unquote);
    // Needs at least one word. The first name decides for all the files, as they are loaded as
    // one.
    const bool isStartUpFile = txt_contains(".zarelinit", names.front()) || txt_contains(userScript, names.front());
    loadFiles(names, sourcePath(), isStartUpFile ? LoadAs::Commands : LoadAs::Circuit, OnFailure::LoadNothing);
}

}  // namespace zarel
