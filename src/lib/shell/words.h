// Words: what a command line is made of.
//
// While a line is being substituted, every character carries a quote mark that tells whether it may still act as
// syntax. The marks are dropped just before a command is looked up, so handlers see plain strings.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarel {

using WordChain = std::vector<std::string>;

// The words separated by single blanks.
std::string wlist_join(std::span<const std::string> words);

// Removes the first word that equals the text without regard to case. False when there is none.
bool wlist_remove(WordChain& words, std::string_view text);

// The text without one leading and one trailing double quote.
std::string word_unquote(std::string_view text);

}  // namespace zarel
