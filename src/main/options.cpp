/*
 * Turns the words of the command line into one Options record in a single pass from left to right.
 * Words without a leading dash are collected as decks in their order. The run mode, the raw-file
 * variable and standard output change during the pass itself, so options that stand before a bad
 * one have already acted when the usage message ends the program.
 */
#include "main/options.h"

#include "shell/errors.h"
#include "shell/settings.h"
#include "shell/variables.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {

namespace {

[[noreturn]] void failWithUsage(std::string_view name) {
    printErr("Usage: %s [-] [-b] [-i] [-s] [-n] [-o outfile] [-r rawfile]\n\t[-t term] [file ...]\n", name);
    ft_fatal();
}

void redirectStandardOutput(const char* path) {
    if (std::freopen(path, "w", stdout)) return;
    std::perror(path);
    ft_fatal();
}

}  // namespace

Options readOptions(std::span<char* const> words) {
    Options options;
    for (std::size_t at = 1; at < words.size(); ++at) {
        const char* word = words[at];
        if (word[0] != '-') {
            options.decks.emplace_back(word);
            continue;
        }
        const bool last = at + 1 == words.size();
        // Only the first letter after the dash counts, in either case, so "-Batch" acts as "-b". A
        // lone "-" gives the terminating null and is accepted without effect.
        switch (toLower(word[1])) {
            case '\0':
            case 'i': break;
            case 'b': runMode.batch = true; break;
            case 'q': runMode.noCompletion = true; break;
            case 'n': options.readUserScript = false; break;
            case 's':
                runMode.server = runMode.batch = true;
                options.readUserScript = false;
                break;
            case 'r':
                options.writeRawFile = true;
                // Taking the next word here keeps it from being read as a deck. As the last word,
                // "-r" still asks for a raw file and leaves the variable alone.
                if (!last) cp_vset("rawfile", words[++at]);
                break;
            case 't':
                if (last) failWithUsage(settings.program);
                options.terminal = words[++at];
                break;
            case 'o':
                if (last) failWithUsage(words.front());
                redirectStandardOutput(words[++at]);
                break;
            default: printErr("Error: bad option %s\n", word); failWithUsage(settings.program);
        }
    }
    return options;
}

}  // namespace zarel
