/*
 * Turns the special shell variables into typed values, mostly fields of `settings`. followVariable
 * gets a variable that is being set or unset, with a null value for unset, and picks the field by
 * name; a name it does not know changes nothing. The on/off options come from the frontEndOptions
 * table, numbers go through followInteger, texts through textOr and `debug` through followDebug.
 * The variables themselves are stored elsewhere, so this code keeps only what it derives from
 * them.
 */
#include "shell/settings.h"

#include <cstdlib>
#include <utility>

#include "shell/host.h"
#include "shell/variables.h"
#include "util/numbers.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {

namespace {

// What rawfileprec and numdgt go back to when their variables are unset.
constexpr int defaultDigits = -1;

constexpr std::pair<std::string_view, bool Settings::*> frontEndOptions[] = {
    {"acct", &Settings::acct}, {"list", &Settings::list},     {"node", &Settings::node},
    {"opts", &Settings::opts}, {"nopage", &Settings::nopage}, {"nomod", &Settings::nomod},
};

constexpr std::pair<std::string_view, bool DebugClasses::*> debugClasses[] = {
    {"siminterface", &DebugClasses::siminterface},
    {"cshpar", &DebugClasses::cshpar},
    {"parser", &DebugClasses::parser},
    {"eval", &DebugClasses::eval},
    {"vecdb", &DebugClasses::vecdb},
    {"graf", &DebugClasses::graf},
    {"ginterface", &DebugClasses::ginterface},
    {"control", &DebugClasses::control},
    {"async", &DebugClasses::async},
};

void cp_setdebugclass(const ShellValue& value) {
    const auto* wanted = std::get_if<std::string>(&value);
    if (!wanted) return printErr("Error: bad type for debug var\n");
    for (const auto& [name, field] : debugClasses) {
        if (name != *wanted) continue;
        // Classes are only switched on here, so setting `debug` to another class leaves the
        // earlier ones on.
        settings.debug.*field = true;
        return;
    }
    printErr("Warning: no such debug class %s\n", *wanted);
}

// A value that names classes switches them on whether the variable is being set or unset; a flag switches all but
// async on or off. Unsetting a debug variable that the shell does not hold unsets the number 0, which names no class.
void followDebug(const ShellValue* value, const ShellValue* previous) {
    const bool set = value != nullptr;
    const ShellValue absent = 0;
    if (!set) value = previous ? previous : &absent;
    if (std::holds_alternative<bool>(*value)) {
        for (const auto& [name, field] : debugClasses) {
            if (field != &DebugClasses::async) settings.debug.*field = set;
        }
    } else if (const auto* list = std::get_if<ShellList>(value)) {
        for (const ShellValue& element : *list) cp_setdebugclass(element);
    } else {
        cp_setdebugclass(*value);
    }
    printErr("Warning: %s compiled without debug messages\n", settings.program);
}

// False when the value is not a number.
bool followInteger(int& setting, const ShellValue* value, int initial) {
    const std::optional<int> number = value ? integerOf(*value) : initial;
    // A flag, string or list leaves the setting as it was, while 50.9 gives 50. Unsetting cannot
    // fail, as it takes the initial value.
    if (number) setting = *number;
    return number.has_value();
}

std::string textOr(const ShellValue* value, std::string_view initial) {
    // A list becomes its words joined by blanks, and a flag becomes "true".
    return value ? wlist_join(cp_varwl(*value)) : std::string(initial);
}

}  // namespace

bool* frontEndOption(std::string_view name) {
    for (const auto& [option, field] : frontEndOptions) {
        if (option == name) return &(settings.*field);
    }
    return nullptr;
}

void followVariable(std::string_view name, const ShellValue* value, const ShellValue* previous) {
    // Made once from the defaults in the struct, so it stays the same whatever `settings` has
    // become.
    static const Settings initial;
    // For the on/off options being set is what counts, not the value: "acct = 0" switches acct on
    // too. A boolean false comes here as an unset, because cp_vset turns it into one.
    const bool set = value != nullptr;
    if (bool* option = frontEndOption(name)) {
        *option = set;
    } else if (name == "program") {
        settings.program = textOr(value, shellHost().simulatorName);
    } else if (name == "rawfile") {
        settings.rawfile = textOr(value, initial.rawfile);
    } else if (name == "rawfileprec") {
        if (!followInteger(settings.rawfileprec, value, defaultDigits)) printErr("Bad 'rawfileprec' \"%s\"\n", name);
    } else if (name == "numdgt") {
        if (!followInteger(numdgt, value, defaultDigits)) printErr("Excuse me??\n");
    } else if (name == "history") {
        followInteger(settings.history, value, initial.history);
    } else if (name == "strictnumparse") {
        settings.strictnumparse = set;
    } else if (name == "unixcom") {
        settings.unixcom = set;
        if (set && !std::getenv("PATH")) printErr("Warning: no PATH in environment.\n");
    } else if (name == "units") {
        // Set to a number, list or flag, `units` leaves the angle unit as it was.
        if (!set || std::holds_alternative<std::string>(*value))
            settings.degrees = txt_ciprefix("d", textOr(value, ""));
    } else if (name == "debug") {
        followDebug(value, previous);
    } else if (name == "cpdebug") {
        // The class cshpar of `debug` writes this field too, so the later change decides.
        settings.debug.cshpar = set;
        if (set) printErr("Warning: program not compiled with cshpar debug messages\n");
    }
}

}  // namespace zarel
