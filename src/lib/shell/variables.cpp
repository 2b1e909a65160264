/*
 * Stores the shell's own variables and routes each change to the place where the variable lives.
 * cp_vset and cp_remvar both go through offer, which lets the settings follow and then asks the
 * host for the variable's home; Shell changes the map here, and Circuit changes the circuit's
 * options. The cp_getvar forms and cp_getflag read the map alone, while cp_listvars merges it with
 * the variables of the plot and the circuit.
 */
#include "shell/variables.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "shell/host.h"
#include "shell/pager.h"
#include "shell/settings.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {

namespace {

// findVariable hands out pointers into this map, so they last only until that variable is changed
// or removed.
NameMap<ShellValue> variables;

VariableHome offer(const std::string& name, const ShellValue* value) {
    // The previous value must be read now, while an unset variable is still in the map; the caller
    // erases it afterwards. The settings follow before the host names a home.
    followVariable(name, value, value ? nullptr : findVariable(name));
    return shellHost().offerVariable(name, value);
}

void appendWords(const ShellValue& value, WordChain& words) {
    if (const auto* list = std::get_if<ShellList>(&value)) {
        // A nested list melts into its parent's words, so its own limits are lost.
        for (const ShellValue& element : *list) appendWords(element, words);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        words.push_back(word_unquote(*text));
    } else if (const auto* real = std::get_if<double>(&value)) {
        // "%G" keeps six significant digits: 1234567 becomes 1.23457E+06.
        words.push_back(txt_format("%G", *real));
    } else if (const auto* integer = std::get_if<int>(&value)) {
        words.push_back(std::to_string(*integer));
    } else {
        words.emplace_back(std::get<bool>(value) ? "true" : "false");
    }
}

std::string listingLine(char mark, std::string_view name, const ShellValue& value) {
    if (std::holds_alternative<bool>(value)) return txt_format("%c %s\n", mark, name);
    return txt_format("%c %s\t%s\n", mark, name, valueText(value));
}

}  // namespace

// The new value must not point into the map or the circuit's options, as the name is cleared from
// both before the value is read.
void replaceCircuitVariable(const std::string& name, const ShellValue* value) {
    variables.erase(name);  // a value of the wrong type has been kept here, and would hide the option
    std::vector<ShellVariable>& options = *shellHost().circuitVariables();
    std::erase_if(options, [&](const ShellVariable& option) { return option.name == name; });
    if (value) options.insert(options.begin(), {name, *value});
}

void cp_vset(std::string_view quotedName, ShellValue value) {
    const std::string name = word_unquote(quotedName);
    if (const bool* flag = std::get_if<bool>(&value); flag && !*flag) return cp_remvar(name);

    switch (offer(name, &value)) {
        case VariableHome::Shell: variables.insert_or_assign(name, std::move(value)); break;
        case VariableHome::ReadOnly: printErr("Error: %s is a read-only variable.\n", name); break;
        case VariableHome::Circuit: replaceCircuitVariable(name, &value); break;
        case VariableHome::FrontEnd:
        case VariableHome::Nowhere: break;
    }
}

void cp_remvar(std::string_view nameText) {
    const std::string name(nameText);
    switch (offer(name, nullptr)) {
        case VariableHome::Shell: variables.erase(name); break;
        case VariableHome::ReadOnly: printErr("Error: %s is read-only.\n", name); break;
        case VariableHome::Circuit: replaceCircuitVariable(name, nullptr); break;
        case VariableHome::FrontEnd:
        case VariableHome::Nowhere: break;
    }
}

const ShellValue* findVariable(std::string_view name) {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : &found->second;
}

std::optional<int> integerOf(const ShellValue& value) {
    if (const auto* integer = std::get_if<int>(&value)) return *integer;
    const auto* real = std::get_if<double>(&value);
    // NaN would pass through clamp, and casting a real outside the int range is undefined; 1e12
    // therefore becomes 2147483647.
    if (!real || std::isnan(*real)) return std::nullopt;
    return static_cast<int>(std::clamp<double>(*real, INT_MIN, INT_MAX));
}

template <>
std::optional<int> cp_getvar(std::string_view name) {
    const ShellValue* value = findVariable(name);
    return value ? integerOf(*value) : std::nullopt;
}

template <>
std::optional<double> cp_getvar(std::string_view name) {
    const ShellValue* value = findVariable(name);
    if (const auto* real = std::get_if<double>(value)) return *real;
    if (const auto* integer = std::get_if<int>(value)) return *integer;
    return std::nullopt;
}

template <>
std::optional<std::string> cp_getvar(std::string_view name) {
    const ShellValue* value = findVariable(name);
    if (const auto* text = std::get_if<std::string>(value)) return word_unquote(*text);
    // "%f" writes six decimals, so 2.5 comes out as 2.500000 here but as 2.5 in cp_varwl.
    if (const auto* real = std::get_if<double>(value)) return txt_format("%f", *real);
    if (const auto* integer = std::get_if<int>(value)) return std::to_string(*integer);
    return std::nullopt;
}

template <>
std::optional<ShellList> cp_getvar(std::string_view name) {
    const auto* list = std::get_if<ShellList>(findVariable(name));
    return list ? std::optional(*list) : std::nullopt;
}

int settingAtLeast(std::string_view name, int least, int fallback) {
    const int value = cp_getvar<int>(name).value_or(fallback);
    // Too small a value gives the fallback, not the least value: with least 1 and fallback 80, a 0
    // becomes 80.
    return value < least ? fallback : value;
}

bool cp_getflag(std::string_view name) {
    // The presence of a boolean is enough, since cp_vset never stores false.
    return std::get_if<bool>(findVariable(name)) != nullptr;
}

WordChain cp_varwl(const ShellValue& value) {
    WordChain words;
    appendWords(value, words);
    return words;
}

std::string valueText(const ShellValue& value, std::string (*wordForm)(const std::string& word)) {
    WordChain words = cp_varwl(value);
    if (wordForm) std::ranges::transform(words, words.begin(), wordForm);
    const std::string text = wlist_join(words);
    return std::holds_alternative<ShellList>(value) ? "( " + text + " )" : text;
}

void cp_listvars() {
    // Of several variables with one name, the first to be added is shown.
    std::map<std::string_view, std::string> lines;
    const auto add = [&](char mark, std::string_view name, const ShellValue& value) {
        // The keys are views of names held elsewhere, so those names must stay in place until the
        // lines are written.
        lines.emplace(name, listingLine(mark, name, value));
    };
    const auto addAll = [&](char mark, const std::vector<ShellVariable>* list) {
        if (!list) return;
        for (const auto& [name, value] : *list) add(mark, name, value);
    };

    // The order sets who wins: a shell variable hides a circuit option of the same name, and the
    // listing then shows no "+".
    for (const auto& [name, value] : variables) add(' ', name, value);
    for (const std::string_view name : plotDescriptions) {
        if (const std::optional<ShellValue> value = shellHost().specialVariable(name)) add('*', name, *value);
    }
    addAll('*', shellHost().plotVariables());
    addAll('+', shellHost().circuitVariables());

    pager_start();
    for (const auto& [name, line] : lines) pager_write(line);
}

void com_unset(const WordChain& args) {
    WordChain names = args;
    if (names.front() == "*") {
        names.erase(names.begin());
        // The names are copied first, because cp_remvar erases from the map that this loop walks.
        for (const auto& [name, value] : variables) names.push_back(name);
    }
    std::ranges::for_each(names, cp_remvar);
}

void com_shift(const WordChain& args) {
    const std::string name = args.empty() ? "argv" : args.front();
    const int count = args.size() > 1 ? txt_scanuint(args[1]) : 1;

    const auto found = variables.find(name);
    if (found == variables.end()) return printErr("Error: %s: no such variable\n", name);
    auto* list = std::get_if<ShellList>(&found->second);
    if (!list) return printErr("Error: %s not of type list\n", name);
    // Erasing more than the list holds would run past its end; a count equal to its size leaves an
    // empty list.
    if (std::ssize(*list) < count) return printErr("Error: variable %s not long enough\n", name);
    // With argv at ( a b c ), "shift argv 2" leaves ( c ). The list changes in place, without a
    // call to offer.
    list->erase(list->begin(), list->begin() + count);
}

}  // namespace zarel
