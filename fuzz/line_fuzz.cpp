// A line through the shell's lexer and substitutions, then through the expression parser and evaluator, as the
// arguments of `print` go. Backquotes stand for themselves and braces never look at files, so nothing is run. The
// values are temporaries, released after each input as the shell releases them after each statement.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/expressions/evaluator.h"
#include "data/vector.h"
#include "fuzz/scratch.h"
#include "shell/lexer.h"
#include "shell/substitution.h"
#include "util/text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarel::fuzz::enterScratchFolder();
    return 0;
}

// Braces multiply the words, so that a line of a few hundred bytes can rightly ask for more words than memory holds.
// The target leaves out a line for which the product of the alternatives of its braces could exceed this. (A comma
// is counted for every brace that is still open, which overestimates nested braces.)
constexpr double mostWords = 1e4;

bool asksForTooManyWords(std::string_view line) {
    double words = 1;
    std::vector<double> alternatives;
    for (const char c : line) {
        if (c == '{') alternatives.push_back(1);
        if (c == ',') {
            for (double& count : alternatives) ++count;
        }
        if (c == '}' && !alternatives.empty()) {
            words *= alternatives.back();
            alternatives.pop_back();
        }
    }
    for (const double count : alternatives) words *= count;
    return words > mostWords;
}

// `vector(n)` and `unitvec(n)` rightly make n elements, up to 2^31 - 1 of them, which a short line can ask for and no
// memory holds. The target leaves out a line whose calls of either could ask for more elements in all than this:
// one whose argument is anything but a whole number written out in digits, or whose numbers add up to more. Every
// operation of the line makes at most that many elements, and it has fewer operations than characters, so a line
// whose elements times characters exceed the most work is left out too: a long chain of operations on a million
// elements rightly takes minutes under the sanitizers. It looks at the words as the parser gets them, whatever their
// case.
constexpr std::size_t mostElements = 1'000'000;
constexpr std::size_t mostWork = 50'000'000;

bool asksForTooLongVectors(const zarel::WordChain& words) {
    std::string text;
    for (const std::string& word : words) text += zarel::txt_tolower(word) + ' ';
    std::size_t elements = 0;
    for (const std::string_view name : {"vector", "unitvec"}) {
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
            const std::size_t open = at + name.size();
            const std::size_t close = text.find_first_not_of("0123456789", open + 1);
            const std::size_t digits = close - open - 1;
            if (text[open] != '(' || close == std::string::npos || text[close] != ')' || digits == 0 || digits > 7) {
                return true;
            }
            elements += std::stoul(text.substr(open + 1, digits));
            if (elements > mostElements) return true;
        }
    }
    return elements * text.size() > mostWork;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarel;
    const std::string line(reinterpret_cast<const char*>(data), size);
    if (asksForTooManyWords(line)) return 0;
    const WordChain words = wlist_unmark(cp_globwords(cp_backquotesubst(cp_dollarsubst(lexGivenLine(line)))));
    if (!words.empty() && !asksForTooLongVectors(words)) ft_evaluatelist(words);
    vec_gc();
    return 0;
}
