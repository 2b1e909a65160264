/*
 * Turns the words of two commands into definitions of vector types and plot kinds and into type
 * changes on vectors, reporting failures by message alone.
 */
#include "data/commands/types.h"

#include <algorithm>

#include "data/lookup.h"
#include "util/streams.h"

namespace zarel {

void com_deftype(const WordChain& words) {
    if (txt_ciprefix("v", words[0])) {
        if (!defineVectorType(words[1], words[2])) printErr("Error: too many types defined\n");
    } else if (txt_ciprefix("p", words[0])) {
        const auto define = [&](const std::string& pattern) { return definePlotKind(words[1], pattern); };
        // The first pattern that is turned down ends the loop, so later ones are not tried.
        if (!std::all_of(words.begin() + 2, words.end(), define)) printErr("Error: too many plot abs\n");
    } else {
        printErr("Error: missing 'p' or 'v' argument\n");
    }
}

void com_settype(const WordChain& words) {
    const VectorType type = vtype_index(words.front());
    // The lookup yields a type in any case, so comparing its name with the word detects an unknown
    // one.
    if (vtype_name(type) != words.front()) {
        printErr("Error: no such type as '%s'\n", words.front());
        return;
    }
    for (const std::string& word : std::span(words).subspan(1)) {
        const VectorChain vectors = vec_fetch(word);
        // A word without a match is reported, and the remaining words are still handled.
        if (vectors.empty()) printErr("Error: no such vector %s.\n", word);
        for (const VectorRef& vector : vectors) vector->type = type;
    }
}

}  // namespace zarel
