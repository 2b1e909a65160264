/*
 * Converts words between plain bytes and marked characters, and takes numbers and single
 * characters off the front of marked text. The converters build new strings and lists, while the
 * two takers shorten the caller's view and leave the characters alone.
 */
#include "shell/marked.h"

#include <algorithm>

#include "shell/settings.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {

MarkedWord plainWord(std::string_view text) {
    MarkedWord word(text.size(), 0);
    std::ranges::transform(text, word.begin(), plainChar);
    return word;
}

MarkedWords plainWords(std::span<const std::string> words) {
    MarkedWords marked(words.size());
    std::ranges::transform(words, marked.begin(), plainWord);
    return marked;
}

std::string word_unmark(MarkedText word) {
    std::string text(word.size(), 0);
    // The cast drops the mark with the high byte: a marked "a", 0x161, becomes 0x61.
    std::ranges::transform(word, text.begin(), [](MarkedChar c) { return static_cast<char>(c); });
    return text;
}

WordChain wlist_unmark(std::span<const MarkedWord> words) {
    WordChain plain(words.size());
    std::ranges::transform(words, plain.begin(), word_unmark);
    return plain;
}

std::string wlist_text(std::span<const MarkedWord> words) {
    return wlist_join(wlist_unmark(words));
}

int takeNumber(MarkedText& text) {
    // A marked digit ends the run, since its value lies above 0xFF. With digits to the end,
    // find_first_not_of gives npos and substr takes the whole text.
    const MarkedText digits = text.substr(0, text.find_first_not_of(u"0123456789"));
    text.remove_prefix(digits.size());
    return txt_scanuint(word_unmark(digits));
}

bool takeChar(MarkedText& text, char c) {
    // Only an unmarked character matches; otherwise the text stays as it was.
    if (!text.starts_with(plainChar(c))) return false;
    text.remove_prefix(1);
    return true;
}

void traceWords(std::string_view stage, const MarkedWords& words) {
    if (!settings.debug.cshpar) return;
    printErr("%s : [ ", stage);
    for (const MarkedWord& word : words) printErr("%s ", word_unmark(word));
    printErr("]\n");
}

}  // namespace zarel
