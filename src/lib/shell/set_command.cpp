// The `set` command, and its notation for values, which option cards and raw files share.
#include <algorithm>
#include <span>

#include "shell/numparse.h"
#include "shell/variables.h"
#include "util/streams.h"

namespace zarel {

namespace {

using Words = std::span<const std::string>;

// Needs at least one word, which the callers check before they call.
std::string takeWord(Words& words) {
    std::string word = word_unquote(words.front());
    words = words.subspan(1);
    return word;
}

std::nullopt_t badForm() {
    printErr("Error: bad set form.\n");
    return std::nullopt;
}

// The elements up to the ")" that balances a "(" just read. Inner parentheses are elements too.
std::optional<ShellValue> takeList(Words& words) {
    ShellList elements;
    // For "( 1 ( 2 ) )" the elements are 1, "(", 2 and ")"; only the last ")" brings the depth to
    // 0, and it is left out.
    for (int depth = 1; !words.empty();) {
        const std::string word = takeWord(words);
        if (word == "(") ++depth;
        if (word == ")" && --depth == 0) return elements;
        elements.push_back(parseValue(word));
    }
    return badForm();
}

// Blanks may stand on either side of the "=", on both or on none.
std::optional<ShellVariable> takeSetting(Words& words) {
    std::string name = takeWord(words);
    std::string text;
    if (const std::size_t equals = name.find('='); equals != name.npos) {
        text = name.substr(equals + 1);
        name.resize(equals);
        if (text.empty() && words.empty()) {
            printErr("Error:  %s equals what?.\n", name);
            return std::nullopt;
        }
    } else if (!words.empty() && words.front().starts_with('=')) {
        text = takeWord(words).substr(1);
        if (text.empty() && words.empty()) return badForm();
    } else {
        return ShellVariable{name, true};
    }
    // The text is still empty when a blank followed the "=", as in "a= 1" or "a = 1". Both
    // branches above have made sure that a word is left.
    if (text.empty()) text = takeWord(words);

    // A list opens only with "(" as a word of its own; "a=(1" gives the string "(1".
    std::optional<ShellValue> value = text == "(" ? takeList(words) : parseValue(text);
    if (!value) return std::nullopt;
    return ShellVariable{name, std::move(*value)};
}

}  // namespace

ShellValue parseValue(std::string_view word) {
    const std::string text = word_unquote(word);
    std::string_view rest = text;
    const std::optional<double> number = numparse(rest);
    // Numbers become reals even when whole, so "5" is held as 5.0 and never as an int.
    return number && rest.empty() ? ShellValue(*number) : ShellValue(text);
}

std::vector<ShellVariable> cp_parsesetargs(const WordChain& words) {
    std::vector<ShellVariable> variables;
    for (Words rest = words; !rest.empty();) {
        std::optional<ShellVariable> variable = takeSetting(rest);
        // One bad setting drops those before it too, so com_set then changes nothing.
        if (!variable) return {};
        variables.push_back(std::move(*variable));
    }
    // com_set applies them in this order, so the first of two settings with one name is the one
    // that lasts: "a=1 a=2" leaves a at 1.
    std::ranges::reverse(variables);
    return variables;
}

void com_set(const WordChain& args) {
    if (args.empty()) return cp_listvars();
    for (auto& [name, value] : cp_parsesetargs(args)) cp_vset(name, std::move(value));
}

}  // namespace zarel
