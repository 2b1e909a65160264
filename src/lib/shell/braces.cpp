// Brace expansion and backquotes.
#include <algorithm>

#include "shell/substitution.h"
#include "util/interrupt.h"
#include "util/streams.h"

namespace zarel {

namespace {

// Expands brace groups in words, so that "a{b,c}d" becomes "abd" and "acd", and removes backquote
// characters. This function and cp_bracealts call each other: one joins the text around the groups
// with their alternatives, the other splits a group at its commas and expands each piece, which
// handles nesting. An empty list means a missing "}" and passes up through cp_globwords, which
// then gives no words at all.
MarkedWords cp_braceexpand(MarkedText word);

// Takes the text up to the "}" that matches a "{" just read, and returns its alternatives, each expanded in turn.
// None when the "}" is missing.
MarkedWords cp_bracealts(MarkedText& text) {
    MarkedWords alternatives;
    int depth = 0;
    for (std::size_t start = 0, at = 0; at < text.size(); ++at) {
        const MarkedChar c = text[at];
        // Only commas outside inner groups separate. In "{a,{b,c}}" the second piece is "{b,c}",
        // whose own comma is left to the recursive call.
        if (depth == 0 && (c == ',' || c == '}')) {
            std::ranges::move(cp_braceexpand(text.substr(start, at - start)), std::back_inserter(alternatives));
            start = at + 1;
        }
        if (c == '{') ++depth;
        // The depth is tested before it is lowered, so a "}" met at depth 0 closes the group
        // itself, and the caller's view resumes right after it.
        if (c == '}' && depth-- == 0) {
            text.remove_prefix(at + 1);
            return alternatives;
        }
    }
    printErr("Error: missing }.\n");
    return {};
}

MarkedWords cp_braceexpand(MarkedText word) {
    // Starts with one empty word rather than none, so that there is something to append to; an
    // empty alternative, as in "{,x}", thus yields an empty word.
    MarkedWords results(1);
    while (!results.empty()) {
        const std::size_t brace = word.find('{');
        for (MarkedWord& result : results) result += word.substr(0, brace);
        if (brace == word.npos) break;

        word.remove_prefix(brace + 1);
        const MarkedWords alternatives = cp_bracealts(word);
        MarkedWords combinations;
        for (const MarkedWord& result : results) {
            // Each group multiplies the number of words, so a short input can take long:
            // "{a,b}{c,d}" already gives "ac", "ad", "bc" and "bd".
            throwIfInterrupted();
            for (const MarkedWord& alternative : alternatives) combinations.push_back(result + alternative);
        }
        results = std::move(combinations);
    }
    return results;
}

}  // namespace

MarkedWords cp_backquotesubst(MarkedWords words) {
    for (MarkedWord& word : words) std::erase(word, u'`');
    return words;
}

MarkedWords cp_globwords(MarkedWords words) {
    MarkedWords result;
    result.reserve(words.size());
    for (MarkedWord& word : words) {
        if (word.find('{') == word.npos) {
            result.push_back(std::move(word));
            continue;
        }
        MarkedWords expansion = cp_braceexpand(word);
        if (expansion.empty()) return {};
        std::ranges::move(expansion, std::back_inserter(result));
    }
    return result;
}

}  // namespace zarel
