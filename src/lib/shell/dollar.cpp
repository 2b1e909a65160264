// References to variables: $name, $name[2-4], $1, $#name, $?name, $&vector and $<.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "shell/host.h"
#include "shell/input.h"
#include "shell/line.h"
#include "shell/substitution.h"
#include "shell/variables.h"
#include "util/text.h"

namespace zarel {

namespace {

bool belongsToReference(MarkedChar marked) {
    const char c = syntaxOf(marked);
    return isLetter(c) || isDigit(c) || std::string_view("$-_<#?@.()[]&").find(c) != std::string_view::npos;
}

struct Value {
    WordChain words;
    bool fromData = false;  // it comes from a plot or a deck, and so perhaps from somebody else's file
};

MarkedWord protect(std::string_view text, bool wholly) {
    MarkedWord word;
    for (const char c : text) {
        const bool special = c == ';' || c == '<' || c == '>' || c == '&';
        word += wholly || special ? quotedChar(c) : plainChar(c);
    }
    return word;
}

std::optional<ShellValue> frontEndVariable(std::string_view name) {
    return shellHost().specialVariable(name);
}

// The number of elements of a variable of the shell or the front end; none when there is no such variable.
std::optional<std::size_t> elementCount(std::string_view name) {
    const auto count = [](const ShellValue& value) -> std::size_t {
        if (const auto* list = std::get_if<ShellList>(&value)) return list->size();
        return std::holds_alternative<bool>(value) ? 0 : 1;
    };
    if (const ShellValue* value = findVariable(name)) return count(*value);
    if (const std::optional<ShellValue> value = frontEndVariable(name)) return count(*value);
    return std::nullopt;
}

Value noSuchVariable(std::string_view name) {
    printErr("Error: %s: no such variable.\n", name);
    return {};
}

// The elements "m", "m-n" or "m-" of a value, counted from 1.
Value elements(const ShellValue& value, std::string_view range) {
    if (range.empty() || !isDigit(range.front())) {
        printErr("Error: bad range [%s\n", range);
        return {};
    }
    const int from = txt_scanuint(range);
    int to = from;
    const std::size_t end = range.find_first_not_of("0123456789");
    if (end != range.npos && range[end] == '-') {
        range.remove_prefix(end + 1);
        to = !range.empty() && isDigit(range.front()) ? txt_scanuint(range) : INT_MAX;
    }
    const auto* list = std::get_if<ShellList>(&value);
    return {cp_varwl(list ? wlist_range(*list, from - 1, to - 1) : wlist_range(ShellList{value}, from - 1, to - 1))};
}

Value lineOfInput() {
    const WordChain words = cp_readwords(cp_readreply().value_or("EOF"));
    return {words.empty() ? WordChain{""} : words};
}

// What comes from a plot or a deck is quoted where it would redirect or run a command.
Value namedValue(std::string_view reference, std::string_view name) {
    if (const ShellValue* value = findVariable(name)) {
        return name == reference ? Value{cp_varwl(*value)} : elements(*value, reference.substr(name.size() + 1));
    }
    if (const ShellValue* argv = isDigit(reference.front()) ? findVariable("argv") : nullptr) {
        return elements(*argv, name);
    }
    if (const std::optional<ShellValue> value = frontEndVariable(reference)) return {cp_varwl(*value), true};
    if (const char* text = std::getenv(std::string(reference).c_str())) return {{text}};
    return noSuchVariable(reference);
}

Value valueOfReference(std::string_view reference) {
    if (reference.empty()) return {{"$"}};
    const std::string_view name = reference.substr(0, reference.find('['));
    switch (reference.front()) {
        case '$': return {{"Process ID not available\n"}};
        case '<': return lineOfInput();
        case '?': return {{elementCount(name.substr(1)) ? "1" : "0"}};
        case '#': {
            const std::optional<std::size_t> count = elementCount(name.substr(1));
            return count ? Value{{std::to_string(*count)}} : noSuchVariable(name.substr(1));
        }
        default: return namedValue(reference, name);
    }
}

// Appends what the word becomes. False when a reference at its very beginning has no value.
bool substituteWord(MarkedText word, MarkedWords& result) {
    result.emplace_back();
    for (bool first = true;; first = false) {
        const std::size_t dollar = word.find('$');
        result.back() += word.substr(0, dollar);
        if (dollar == word.npos) return true;

        word.remove_prefix(dollar + 1);
        const MarkedText reference(word.begin(), std::ranges::find_if_not(word, belongsToReference));
        word.remove_prefix(reference.size());

        const Value value = valueOfReference(word_unmark(reference));
        if (value.words.empty() && first && dollar == 0) return false;
        for (const std::string& text : value.words) {
            if (&text != value.words.data()) result.emplace_back();
            result.back() += protect(text, value.fromData);
        }
    }
}

}  // namespace

WordChain cp_dollarvalue(std::string_view reference) {
    return valueOfReference(reference).words;
}

MarkedWords cp_dollarsubst(const MarkedWords& words) {
    MarkedWords result;
    result.reserve(words.size());
    for (const MarkedWord& word : words) {
        if (!substituteWord(word, result)) return {};
    }
    return result;
}

}  // namespace zarel
