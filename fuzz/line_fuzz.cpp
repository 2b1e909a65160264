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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarel;
    const std::string line(reinterpret_cast<const char*>(data), size);
    if (asksForTooManyWords(line)) return 0;
    const MarkedWords words = cp_globwords(cp_backquotesubst(cp_dollarsubst(lexGivenLine(line))));
    if (!words.empty()) ft_evaluatelist(wlist_unmark(words));
    vec_gc();
    return 0;
}
