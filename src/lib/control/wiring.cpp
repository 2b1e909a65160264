/*
 * Connects three sides of the program by storing functions in shared tables. The engine receives
 * callbacks that create and drop names in the symbol table of the current engine, while the data
 * and graphics layers receive hooks that read the current or loaded circuits when they are called.
 * Since the hooks look up the circuit at each call, changing the current circuit needs no new
 * installation. startSimulator fills both hook tables before it hands the callbacks to the engine.
 */
#include "control/wiring.h"

#include "control/breakpoints.h"
#include "control/parameters.h"
#include "control/runs.h"
#include "control/statistics.h"
#include "data/hooks.h"
#include "data/output.h"
#include "graphics/hooks.h"
#include "graphics/screen/hooks.h"
#include "graphics/watch.h"
#include "netlist/parse.h"

namespace zarel {
namespace {

// The engine only ever works on the current circuit, so that is whose names and values these callbacks are about.

FrontEndCallbacks frontEndCallbacks() {
    FrontEndCallbacks callbacks = outputCallbacks();
    // The circuit argument is ignored here and in dropUid: both go to the current engine's
    // symbols, so a name is dropped from the table it was created in only while the same circuit
    // is current.
    callbacks.newUid = [](SimCircuit&, Uid parent, std::string_view name, UidKind kind, CircuitNode** node) {
        return newUid(currentEngine()->symbols, parent, name, kind, node);
    };
    callbacks.dropUid = [](SimCircuit&, Uid uid, UidKind kind) { dropUid(currentEngine()->symbols, uid, kind); };
    return callbacks;
}

std::optional<ShellValue> statisticValue(std::string_view name) {
    const std::optional<ShellVariable> statistic = if_getstat(name);
    return statistic ? std::optional(statistic->value) : std::nullopt;
}

// Without a keyword the name is taken as a statistic, otherwise as the name whose parameter is
// asked for. Only the first of several answers is returned.
std::optional<ShellValue> queryParameter(std::string_view name, std::optional<std::string_view> keyword) {
    const EngineCircuit* engine = requireEngine();
    if (!engine) return std::nullopt;
    if (!keyword) return statisticValue(name);
    const std::vector<ShellVariable> answers = if_paramquery(*engine, name, *keyword);
    return answers.empty() ? std::nullopt : std::optional(answers.front().value);
}

DeviceProbe probeDevice(SimCircuit& ckt, std::string_view device, std::string_view parameter, int /*selector*/) {
    DeviceInstance* instance = nullptr;
    const Uid name = nl_symtab_name(currentEngine()->symbols, device);
    // The probe outlives this call, so it owns a copy of the parameter's text and the name already
    // looked up. The circuit is held by reference and must exist for as long as the probe is used.
    return [&ckt, name, instance, keyword = std::string(parameter)]() mutable -> std::optional<Complex> {
        const std::optional<ParamValue> value = nl_ask_inst_param(simulator(), ckt, name, instance, keyword);
        if (!value) return std::nullopt;
        // Real and integer values become complex numbers with a zero imaginary part; a value of
        // any other type counts as none.
        if (const auto* real = std::get_if<double>(&*value)) return *real;
        if (const auto* integer = std::get_if<int>(&*value)) return *integer;
        if (const auto* complex = std::get_if<Complex>(&*value)) return *complex;
        return std::nullopt;
    };
}

void installDataHooks() {
    dataHooks.hasCircuit = [] { return ft_currentcircuit != nullptr; };
    dataHooks.queryParameter = queryParameter;
    dataHooks.circuitName = [](const SimCircuit&) { return std::optional(ft_currentcircuit->name); };
    dataHooks.collectSaves = ft_collectsaves;
    dataHooks.rawDestination = ft_rawdest;
    dataHooks.probeDevice = probeDevice;
    dataHooks.statistic = [](SimCircuit&, std::string_view name) {
        return isStatistic(name) ? statisticValue(name) : std::nullopt;
    };
    dataHooks.transientSpan = if_transpan;
    dataHooks.checkBreakpoints = ft_bpcheck;
    dataHooks.pointAdded = db_onpoint;
    dataHooks.runEnded = db_runend;
}

void installGraphicsHooks() {
    graphicsHooks.currentCircuit = [] {
        // A circuit can be current without an engine, in which case the graphics get no name,
        // whereas dataHooks.hasCircuit tests for the circuit alone.
        const bool parsed = ft_currentcircuit && ft_currentcircuit->engine;
        return parsed ? std::optional(ft_currentcircuit->name) : std::nullopt;
    };
    screenHooks.newestCircuit = [] {
        const std::list<LoadedCircuit>& circuits = loadedCircuits();
        return circuits.empty() ? std::nullopt : std::optional(circuits.front().name);
    };
}

}  // namespace

const SimulatorInfo& startSimulator(DeviceTable devices) {
    installDataHooks();
    installGraphicsHooks();
    return SIMinit(frontEndCallbacks(), devices);
}

}  // namespace zarel
