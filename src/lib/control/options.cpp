/*
 * Takes a named setting to the place that handles it. if_option tries the front end's flags, then
 * the names that are only warned about, then the engine's table, where the value is converted to
 * the option's type before setOption offers it to the engine. Accepted values are kept in the
 * engine circuit's list of options, from which if_unsetoption removes them again, and applyOptions
 * runs after each change to that list. applyOptionLines feeds the settings of a deck through
 * if_option and also keeps them as circuit variables.
 */
#include "control/options.h"

#include <algorithm>
#include <array>

#include "control/engine_link.h"
#include "data/hooks.h"
#include "shell/line.h"
#include "shell/settings.h"
#include "shell/variables.h"

namespace zarel {
namespace {

using enum ParamFlags;

constexpr std::array<std::string_view, 3> unsupportedOptions{"itl3", "itl5", "lvltim"};
constexpr std::array<std::string_view, 3> obsoleteOptions{"limpts", "limtim", "lvlcod"};

// In the order of the alternatives of ShellValue.
constexpr std::array<std::string_view, 5> valueKinds{"boolean", "integer", "real", "string", "list"};

const ParamInfo* findOption(std::string_view name) {
    // Only rows that can be set are found, so a name that can merely be asked for counts as
    // unknown.
    return findParam(simulator().analyses[optionsAnalysis]->params, name, Set);
}

// What has become of an option that older decks use; empty for any other name.
std::string_view fateOf(std::string_view name) {
    if (std::ranges::count(unsupportedOptions, name) > 0) return "currently unsupported";
    return std::ranges::count(obsoleteOptions, name) > 0 ? "obsolete" : "";
}

// The value in the form that the option takes; none when it is of the wrong kind.
std::optional<ParamValue> convert(const ShellValue& value, ParamFlags type) {
    if (const auto* text = std::get_if<std::string>(&value); text && type == String) return *text;
    const std::optional<double> number = numberIn(value);
    if (!number) return std::nullopt;
    // Any number will do for a flag: 0 gives 0, and 2 gives 1. This has to come before the next
    // test, since a boolean is good for a flag but not for a number.
    if (type == Flag) return static_cast<int>(*number != 0);
    if (std::holds_alternative<bool>(value)) return std::nullopt;
    if (type == Real) return *number;
    if (type == Integer) return *integerOf(value);
    // A number given for a string option ends here too; it is refused, not turned into text.
    return std::nullopt;
}

std::string_view typeName(ParamFlags type) {
    switch (type) {
        case Flag: return "flag";
        case Integer: return "integer";
        case Real: return "real";
        case String: return "string";
        default: return "something strange";
    }
}

void reportBadType(const ParamInfo& option, const ShellValue& value) {
    printErr("Error: bad type given for option %s --\n", option.keyword);
    printErr("\ttype given was %s, type expected was %s.\n", valueKinds[value.index()], typeName(option.type()));
    if (std::holds_alternative<bool>(value)) {
        printErr("\t(Note that you must use an = to separate option name and value.)\n");
    }
}

// Replaces the current task's setting of one option, or with none returns the option to its default.
void replaceSetting(EngineCircuit& engine, int id, std::optional<ParamValue> value) {
    // Removing the old entry first keeps at most one for each option and task. Entries that belong
    // to other tasks stay.
    std::erase_if(engine.options,
                  [&](const OptionSetting& old) { return old.id == id && old.task == engine.currentTask; });
    if (value) engine.options.push_back({id, std::move(*value), engine.currentTask});
    applyOptions(engine);
}

// A value that the engine refuses leaves the option as it was.
void setOption(EngineCircuit& engine, int id, const ParamValue& value) {
    // The engine is asked first, because an entry in the list would be applied again with later
    // changes. There must be a current task.
    const ErrorCode error = simulator().setAnalysisParm(*engine.currentTask, id, value);
    if (error) return ft_engerror(error, "setAnalysisParm(options)");
    replaceSetting(engine, id, value);
}

}  // namespace

bool if_option(std::string_view name, const ShellValue& value) {
    // A flag of the front end is switched on by its name, whatever the value. The answer is false
    // because it is no simulator option.
    if (bool* flag = frontEndOption(name)) {
        *flag = true;
        return false;
    }
    if (const std::string_view fate = fateOf(name); !fate.empty()) {
        printErr("Warning: option %s is %s.\n", name, fate);
        return true;
    }
    const ParamInfo* option = findOption(name);
    if (!option) return false;

    const std::optional<ParamValue> converted = convert(value, option->type());
    if (!converted) {
        reportBadType(*option, value);
    } else if (EngineCircuit* engine = currentEngine()) {
        setOption(*engine, option->id, *converted);
    } else {
        printErr("Simulation parameter \"%s\" can't be set until\na circuit has been loaded.\n", name);
    }
    // True even when there was no circuit to take the value, but false after a value of the wrong
    // kind.
    return converted.has_value();
}

bool if_unsetoption(std::string_view name) {
    const ParamInfo* option = findOption(name);
    // Without a current circuit nothing is changed, yet a known option still answers true, and so
    // does a name that is only warned about.
    if (option && currentEngine()) replaceSetting(*currentEngine(), option->id, std::nullopt);
    return option || !fateOf(name).empty();
}

void applyOptionLines(const Deck& lines) {
    for (const DeckLine& line : lines) {
        const std::string_view text = line.text;
        // Everything up to the first space is the card's own name: ".options reltol=1e-4" leaves
        // "reltol=1e-4". A line without a space yields no words.
        const WordChain words = cp_readwords({std::ranges::find_if(text, isSpace), text.end()});
        for (const auto& [name, value] : cp_parsesetargs(words)) {
            // No option takes a list, so a list is kept as a variable alone. The other settings
            // become variables too, whatever if_option answered.
            if (!std::holds_alternative<ShellList>(value)) if_option(name, value);
            replaceCircuitVariable(name, &value);
        }
    }
}

}  // namespace zarel
