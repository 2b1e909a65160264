/*
 * Joins, searches and trims command words without keeping any state; only wlist_remove changes its
 * argument.
 */
#include "shell/words.h"

#include <algorithm>

#include "util/text.h"

namespace zarel {

std::string wlist_join(std::span<const std::string> words) {
    std::string line;
    for (const std::string& word : words) {
        // Comparing addresses, not texts, marks the first word, so a later equal word still gets
        // its blank.
        if (&word != words.data()) line += ' ';
        line += word;
    }
    return line;
}

bool wlist_remove(WordChain& words, std::string_view text) {
    const auto found = std::ranges::find_if(words, [&](const std::string& word) { return txt_ciequal(word, text); });
    if (found == words.end()) return false;
    words.erase(found);
    return true;
}

std::string word_unquote(std::string_view text) {
    if (text.starts_with('"')) text.remove_prefix(1);
    // A lone quote is already gone here.
    if (text.ends_with('"')) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace zarel
