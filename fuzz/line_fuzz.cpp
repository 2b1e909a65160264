// A line through the shell's lexer and substitutions, then through the expression parser and evaluator, as the
// arguments of `print` go. Backquotes stand for themselves and braces never look at files, so nothing is run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/expressions/evaluator.h"
#include "fuzz/scratch.h"
#include "shell/lexer.h"
#include "shell/substitution.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarel::fuzz::enterScratchFolder();
    return 0;
}

// Each pair of braces multiplies the words, so that a line of a few hundred bytes can rightly ask for more words than
// memory holds. The target leaves such lines out.
constexpr std::ptrdiff_t mostBraces = 12;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarel;
    const std::string line(reinterpret_cast<const char*>(data), size);
    if (std::ranges::count(line, '{') > mostBraces) return 0;
    const MarkedWords words = cp_globwords(cp_backquotesubst(cp_dollarsubst(lexGivenLine(line))));
    if (!words.empty()) ft_evaluatelist(wlist_unmark(words));
    return 0;
}
