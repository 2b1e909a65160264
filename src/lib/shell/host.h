// What the shell needs of the layers above it. Start-up installs these; without them the shell stands alone, with no
// commands, vectors, plots or circuits.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/command.h"
#include "shell/keywords.h"
#include "shell/value.h"
#include "shell/words.h"

namespace zarel {

// Where a variable that is being set or unset lives.
enum class VariableHome {
    Shell = 1,
    ReadOnly = 2,
    FrontEnd = 3,  // the value has been applied, and no variable is kept
    Circuit = 4,   // an option of the current circuit
    Nowhere = 5,   // a simulator option while no circuit is loaded
};

struct ShellHost {
    std::string_view simulatorName;
    std::string_view simulatorVersion;
    std::span<const CommandRecord> commands;

    // Whether the expressions hold an element that is not zero. The words are as the lexer left them, so "<=" may
    // arrive as "<" and "=".
    bool (*truth)(std::span<const std::string> expressions) = [](std::span<const std::string>) { return false; };

    // Whether a file of this name lies along `sourcepath`, and reading it.
    bool (*isScript)(const std::string& name) = [](const std::string&) { return false; };
    void (*runScript)(const std::string& name) = [](const std::string&) {};

    void (*afterStatement)() = [] {};

    // Called before the line reader waits. It may do the waiting itself, until the standard input can be read or an
    // interrupt arrives, and keep a window alive meanwhile.
    void (*awaitInput)() = [] {};

    // Offers the front end a variable that is being set, or unset (no value).
    VariableHome (*offerVariable)(const std::string& name, const ShellValue* value) =
        [](const std::string&, const ShellValue*) { return VariableHome::Shell; };

    // "&vector", or one of `plotDescriptions`.
    std::optional<ShellValue> (*specialVariable)(std::string_view name) = [](std::string_view) {
        return std::optional<ShellValue>();
    };

    // The variables of the current plot and of the current circuit; null when there is none.
    std::vector<ShellVariable>* (*plotVariables)() = []() -> std::vector<ShellVariable>* { return nullptr; };
    std::vector<ShellVariable>* (*circuitVariables)() = []() -> std::vector<ShellVariable>* { return nullptr; };

    // The names of the current circuit's nodes or devices, in any order. The keyword classes of both read them when
    // asked, so that a circuit's names are not kept twice.
    WordChain (*circuitNames)(KeywordClass kind) = [](KeywordClass) { return WordChain{}; };
};

inline constexpr std::string_view plotDescriptions[] = {"plots", "curplot", "curplottitle", "curplotname",
                                                        "curplotdate"};

const ShellHost& shellHost();
void installShellHost(const ShellHost& host);

}  // namespace zarel
