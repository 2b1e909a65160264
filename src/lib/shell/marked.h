// Words on their way from the lexer to the dispatcher, with a quote mark beside every byte.
//
// A character holds its byte in the low half and the mark above it. A marked character therefore equals none of the
// shell's special characters, and takes no part in substitution, in the ";" split or in redirection.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/words.h"

namespace zarel {

using MarkedChar = char16_t;
using MarkedWord = std::u16string;
using MarkedText = std::u16string_view;
using MarkedWords = std::vector<MarkedWord>;

constexpr MarkedChar plainChar(char c) {
    return static_cast<unsigned char>(c);
}

constexpr MarkedChar quotedChar(char c) {
    constexpr MarkedChar quoteMark = 0x100;
    return plainChar(c) | quoteMark;
}

// The character as syntax sees it: NUL for one that is marked.
constexpr char syntaxOf(MarkedChar c) {
    return c == plainChar(static_cast<char>(c)) ? static_cast<char>(c) : '\0';
}

// Text with no character marked.
MarkedWord plainWord(std::string_view text);
MarkedWords plainWords(std::span<const std::string> words);

std::string word_unmark(MarkedText word);
WordChain wlist_unmark(std::span<const MarkedWord> words);

// The words without their marks, separated by single blanks.
std::string wlist_text(std::span<const MarkedWord> words);

// Takes the unmarked decimal digits off the front of the text and returns their value, 0 when there are none.
int takeNumber(MarkedText& text);

// Takes the character off the front of the text when it stands there.
bool takeChar(MarkedText& text, char c);

// The items at those zero-based positions between the two limits that exist, backwards when `from` is the larger.
template <class Item>
std::vector<Item> wlist_range(const std::vector<Item>& items, int from, int to) {
    const auto place = [&](long position) {
        return items.begin() + std::min<long>(std::max(position, 0L), items.size());
    };
    if (from <= to) return {place(from), place(to + 1L)};
    return {std::reverse_iterator(place(from + 1L)), std::reverse_iterator(place(to))};
}

// Shows the words after a stage of substitution while the shell is being debugged.
void traceWords(std::string_view stage, const MarkedWords& words);

}  // namespace zarel
