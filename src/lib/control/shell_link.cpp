/*
 * Supplies the functions through which the shell reaches plots, circuits and scripts; connectShell
 * installs them together. Setting a variable goes through cp_usrset, which answers with the
 * VariableHome of the name, and reading goes through cp_specialvar. Both look at the current plot
 * and the current circuit at the time of the call, so their answers can change when either does.
 */
#include "control/shell_link.h"

#include "control/circuits.h"
#include "control/command_table.h"
#include "control/deck_loader.h"
#include "control/engine_link.h"
#include "control/options.h"
#include "control/source.h"
#include "data/expressions/evaluator.h"
#include "data/lookup.h"
#include "data/plot.h"
#include "engine/simulator.h"
#include "graphics/screen/plot_window.h"
#include "shell/host.h"
#include "shell/settings.h"
#include "util/streams.h"

namespace zarel {

namespace {

// The variables that stand for a text of the current plot.
struct PlotText {
    std::string_view variable;
    // A pointer to member, so that setting and reading share one table whichever plot is current.
    std::string Plot::*field;
    std::string_view noun;
};

constexpr PlotText plotTexts[] = {
    {"curplotname", &Plot::longName, "name"},
    {"curplottitle", &Plot::title, "title"},
    {"curplotdate", &Plot::date, "date"},
};

const PlotText* findPlotText(std::string_view variable) {
    for (const PlotText& text : plotTexts) {
        if (text.variable == variable) return &text;
    }
    return nullptr;
}

// A null value means that the variable is being unset. The tests run from the names of plots to
// the simulator's options, and the first that fits decides.
VariableHome cp_usrset(const std::string& name, const ShellValue* value) {
    // Gives null for a null value as well as for one that is not a string, so unsetting `curplot`
    // or a plot text ends in the error message.
    const std::string* text = std::get_if<std::string>(value);
    if (name == "plots") return VariableHome::ReadOnly;
    if (name == "curplot") {
        text ? plot_select(*text) : printErr("Error: plot name not a string\n");
        return VariableHome::FrontEnd;
    }
    if (const PlotText* plotText = findPlotText(name)) {
        if (text) {
            (*currentPlot()).*plotText->field = *text;
        } else {
            printErr("Error: can't set plot %s\n", plotText->noun);
        }
        return VariableHome::FrontEnd;
    }

    if (variableNamed(currentPlot()->variables, name)) return VariableHome::ReadOnly;

    // A front end option is not offered to the simulator. For other names the result of the call
    // tells whether the simulator took the name; if it did but no circuit is loaded, the answer is
    // Nowhere.
    const bool simulatorOption = !frontEndOption(name) && (value ? if_option(name, *value) : if_unsetoption(name));
    if (!simulatorOption) return VariableHome::Shell;
    return ft_currentcircuit ? VariableHome::Circuit : VariableHome::Nowhere;
}

// The real parts of a vector: one real, or a list of them.
std::optional<ShellValue> vectorValue(std::string_view name) {
    const VectorChain found = vec_fetch(name);
    if (found.empty()) return std::nullopt;
    if (found.size() > 1) printErr("Warning: only one vector may be accessed with the $& notation.\n");

    const Samples& data = found.front()->data;
    // One sample becomes a plain real; any other length, zero included, becomes a list.
    if (data.size() == 1) return data.realAt(0);
    ShellList values(data.size());
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = data.realAt(i);
    return values;
}

// The current plot's own variables come before its descriptions, and the circuit's options last.
std::optional<ShellValue> cp_specialvar(std::string_view name) {
    if (name.starts_with('&')) return vectorValue(name.substr(1));
    if (const ShellVariable* variable = variableNamed(currentPlot()->variables, name)) return variable->value;
    if (name == "curplot") return currentPlot()->shortName;
    if (const PlotText* text = findPlotText(name)) return (*currentPlot()).*text->field;
    if (name == "plots") {
        ShellList names;
        // The newest plot stands at the front of plotList, so walking backwards names the oldest
        // first.
        for (auto plot = plotList().rbegin(); plot != plotList().rend(); ++plot) names.emplace_back((*plot)->shortName);
        return names;
    }
    if (!ft_currentcircuit) return std::nullopt;
    const ShellVariable* option = variableNamed(ft_currentcircuit->optionVariables, name);
    return option ? std::optional(option->value) : std::nullopt;
}

void tidyUp() {
    vec_gc();
    if (ft_currentcircuit && !ft_currentcircuit->runInProgress()) endRun(*ft_currentcircuit);  // its plot is gone
}

WordChain circuitNames(KeywordClass kind) {
    WordChain names;
    const EngineCircuit* engine = currentEngine();
    if (!engine) return names;
    if (kind == KeywordClass::Nodes) {
        for (const CircuitNode& node : engine->ckt->nodes) names.emplace_back(node.name);
    } else if (kind == KeywordClass::Devices) {
        engine->ckt->byName.instances.forEach([&](Uid name, const DeviceInstance&) { names.emplace_back(name); });
    }
    return names;
}

bool isScript(const std::string& name) {
    // Tries to open the file for reading and keeps nothing of it, so a name that is found but
    // cannot be opened is no script.
    return inp_searchopen(name, "r", sourcePath()).file != nullptr;
}

}  // namespace

void connectShell(const SimulatorInfo& simulator) {
    // The variable lists are passed as functions, not pointers, because the current plot and
    // circuit can change after this call. The one for circuits gives null while none is loaded.
    installShellHost({
        .simulatorName = simulator.name,
        .simulatorVersion = simulator.version,
        .commands = commandTable(),
        .truth = ft_istrue,
        .isScript = isScript,
        .runScript = inp_loadfile,
        .afterStatement = tidyUp,
        .awaitInput = plotwin_awaitInput,
        .offerVariable = cp_usrset,
        .specialVariable = cp_specialvar,
        .plotVariables = [] { return &currentPlot()->variables; },
        .circuitVariables = [] { return ft_currentcircuit ? &ft_currentcircuit->optionVariables : nullptr; },
        .circuitNames = circuitNames,
    });
    settings.program = simulator.name;
}

}  // namespace zarel
