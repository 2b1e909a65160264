#include "graphics/plot_request.h"

#include <array>

#include "shell/numparse.h"
#include "shell/variables.h"
#include "util/streams.h"

namespace zarel {

namespace {

// The plot words stand after an empty first word, which no keyword matches, so that any of them can be removed.
using PlotWords = WordChain;

template <class Choice>
struct Named {
    std::string_view word;
    Choice choice;
};

constexpr std::array<Named<GridKind>, 9> gridWords{{
    {"lingrid", GridKind::Linear},
    {"loglog", GridKind::LogLog},
    {"nogrid", GridKind::Unset},
    {"linear", GridKind::Linear},
    {"xlog", GridKind::XLog},
    {"ylog", GridKind::YLog},
    {"polar", GridKind::Polar},
    {"smith", GridKind::Smith},
    {"smithgrid", GridKind::SmithGrid},
}};

constexpr std::array<Named<PlotStyle>, 3> plotWords{{
    {"linplot", PlotStyle::Lines},
    {"combplot", PlotStyle::Comb},
    {"pointplot", PlotStyle::Points},
}};

// Finds the keyword and reads `count` numbers after it, which it removes with it. With no numbers the result is {1}.
// A keyword that stands first is not a plot keyword: it is reported and stays.
std::optional<std::vector<double>> plotarg_numbers(PlotWords& words, std::string_view keyword, std::size_t count) {
    const auto at = std::ranges::find(words, keyword);
    if (at == words.end()) return std::nullopt;
    if (at == words.begin()) {
        printErr("Syntax error: looking for plot parameters \"%s\".\n", keyword);
        return std::nullopt;
    }
    std::vector<double> numbers;
    for (std::size_t i = 1; i <= count; ++i) {
        if (at + i == words.end()) {
            printErr("Syntax error: not enough parameters for \"%s\".\n", keyword);
            return std::nullopt;
        }
        std::string_view cursor = *(at + i);
        const std::optional<double> number = numparse(cursor);
        if (!number) {
            printErr("Syntax error: bad parameters for \"%s\".\n", keyword);
            return std::nullopt;
        }
        numbers.push_back(*number);
    }
    words.erase(at, at + 1 + count);
    if (count == 0) numbers.push_back(1);
    return numbers;
}

std::optional<std::string> plotarg_word(PlotWords& words, std::string_view keyword) {
    const auto at = std::ranges::find(words, keyword);
    if (at == words.end()) return std::nullopt;
    if (at == words.begin() || at + 1 == words.end()) {
        printErr("Syntax error: looking for plot keyword at \"%s\".\n", keyword);
        return std::nullopt;
    }
    std::string word = word_unquote(*(at + 1));
    words.erase(at, at + 2);
    return word;
}

bool plotarg_flag(PlotWords& words, std::string_view keyword) {
    const auto at = std::ranges::find(words, keyword);
    if (at == words.end() || at == words.begin()) return false;
    words.erase(at);
    return true;
}

// The first form of a keyword, or else the second.
std::optional<std::vector<double>> numbersOf(PlotWords& words, std::string_view first, std::string_view second,
                                             std::size_t count) {
    std::optional<std::vector<double>> numbers = plotarg_numbers(words, first, count);
    return numbers ? numbers : plotarg_numbers(words, second, count);
}

// A value that the keywords already have stands when `keep` is set; the words are removed all the same.
void takeLimits(PlotWords& words, std::string_view first, std::string_view second, std::optional<Limits>& value,
                bool keep) {
    const std::optional<std::vector<double>> numbers = numbersOf(words, first, second, 2);
    if (!keep || !value) value = numbers ? std::optional(Limits{(*numbers)[0], (*numbers)[1]}) : std::nullopt;
}

void takeNumber(PlotWords& words, std::string_view first, std::string_view second, std::optional<double>& value,
                bool keep) {
    const std::optional<std::vector<double>> numbers = numbersOf(words, first, second, 1);
    if (!keep || !value) value = numbers ? std::optional((*numbers)[0]) : std::nullopt;
}

void takeText(PlotWords& words, std::string_view keyword, std::optional<std::string>& value, bool keep) {
    std::optional<std::string> word = plotarg_word(words, keyword);
    if (!keep || !value) value = std::move(word);
}

// The first of the keywords found; a second one is removed too, with the warning.
template <class Choice, std::size_t N>
std::optional<Choice> takeChoice(PlotWords& words, const std::array<Named<Choice>, N>& table, Format<> tooMany) {
    std::optional<Choice> chosen;
    for (const auto& [word, choice] : table) {
        if (!plotarg_flag(words, word)) continue;
        if (chosen) {
            printErr(tooMany);
        } else {
            chosen = choice;
        }
    }
    return chosen;
}

// The type that the variable names; none when it is unset.
template <class Choice, std::size_t N>
std::optional<Choice> choiceOfVariable(std::string_view variable, const std::array<Named<Choice>, N>& table,
                                       Choice fallback, Format<std::string> strange) {
    const std::optional<std::string> text = cp_getvar<std::string>(variable);
    if (!text) return std::nullopt;
    for (const auto& [word, choice] : table) {
        if (word == *text && word != "linear") return choice;
    }
    printErr(strange, *text);
    return fallback;
}

struct TypeSetting {
    std::string_view variable;  // that names the default
    Format<> tooMany;
    Format<std::string> strange;
};

// A grid or plot type: the keyword's, else, unless the type is kept, the variable's or the first of the table.
template <class Choice, std::size_t N>
void takeType(PlotWords& words, const std::array<Named<Choice>, N>& table, const TypeSetting& setting, Choice& type,
              bool& chosen, bool keep) {
    if (const std::optional<Choice> choice = takeChoice(words, table, setting.tooMany)) {
        type = *choice;
        chosen = true;
    } else if (!keep) {
        const std::optional<Choice> style =
            choiceOfVariable(setting.variable, table, table.front().choice, setting.strange);
        type = style.value_or(table.front().choice);
        chosen = style.has_value();
    }
}

// Moves the keywords out of the words. With `keep`, the numbers and texts that the keywords already have stand, and
// the grid and plot types change only where a keyword is given.
void takeKeywords(PlotWords& words, PlotKeywords& k, bool keep) {
    takeLimits(words, "xl", "xlimit", k.xLimit, keep);
    takeLimits(words, "yl", "ylimit", k.yLimit, keep);
    takeNumber(words, "xcompress", "xcomp", k.xCompress, keep);
    takeLimits(words, "xindices", "xind", k.xIndices, keep);
    takeNumber(words, "xdelta", "xdel", k.xDelta, keep);
    takeNumber(words, "ydelta", "ydel", k.yDelta, keep);

    takeType(words, gridWords, {"gridstyle", "Warning: too many grid types given\n", "Warning: strange grid type %s\n"},
             k.gridType, k.gridChosen, keep);
    takeType(words, plotWords, {"plotstyle", "Warning: too many plot types given\n", "Warning: strange plot type %s\n"},
             k.plotType, k.plotTypeChosen, keep);

    takeText(words, "xlabel", k.xLabel, keep);
    takeText(words, "ylabel", k.yLabel, keep);
    takeText(words, "title", k.title, keep);
    const bool noInterp = plotarg_flag(words, "nointerp");
    k.noInterp = keep ? k.noInterp || noInterp : noInterp;
}

// The command that draws the plot again: its words without the limits, which a zoom gives anew.
std::string redrawCommand(WordChain words) {
    for (const std::string_view keyword : {"xl", "xlimit", "yl", "ylimit"}) plotarg_numbers(words, keyword, 2);
    return "plot " + wlist_join(words);
}

}  // namespace

PlotCommand readPlotCommand(WordChain words, const PlotKeywords& previous) {
    PlotCommand request;
    request.command = redrawCommand(words);
    words.insert(words.begin(), "");
    const bool samep = plotarg_flag(words, "samep");
    if (samep) {
        // A remembered grid type stands, but unless a keyword chooses it the vectors have their say again. A remembered
        // plot type counts as chosen: only a keyword changes it.
        request.keywords = previous;
        request.keywords.gridChosen = false;
        request.keywords.plotTypeChosen = true;
    }
    takeKeywords(words, request.keywords, samep);
    words.erase(words.begin());
    request.words = std::move(words);
    return request;
}

void takePlotKeywords(PlotCommand& request) {
    WordChain words = std::move(request.words);
    words.insert(words.begin(), "");
    takeKeywords(words, request.keywords, true);
    words.erase(words.begin());
    request.words = std::move(words);
}

}  // namespace zarel
