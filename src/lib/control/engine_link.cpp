#include "control/engine_link.h"

#include "netlist/errors.h"
#include "netlist/parse.h"

namespace zarel {
namespace {

// A task with nothing but its options job.
SimTask& makeTask(EngineCircuit& engine, std::string_view name) {
    SimTask& task = simulator().newTask(*engine.ckt, newUid(engine.symbols, {}, name, UidKind::Task));
    simulator().CKTaddJob(task, optionsAnalysis, newUid(engine.symbols, {}, "options", UidKind::Job));
    return task;
}

ParseTarget currentTaskOf(EngineCircuit& engine) {
    return {simulator(), *engine.ckt, engine.symbols, *engine.currentTask};
}

// Makes a new special task for the card, and makes it current. False when the card is refused.
bool prepareSpecialTask(EngineCircuit& engine, std::string_view card) {
    if (engine.specialTask) {
        std::erase_if(engine.options, [&](const OptionSetting& option) { return option.task == engine.specialTask; });
        simulator().deleteTask(*engine.ckt, *engine.specialTask);
    }
    engine.currentTask = engine.specialTask = &makeTask(engine, "special");

    const std::string messages = nl_parse_command(currentTaskOf(engine), card);
    if (!messages.empty()) printErr("Warning: %s\n", messages);
    return messages.empty();
}

RunResult runCurrentTask(EngineCircuit& engine, bool restart) {
    const ErrorCode code = simulator().doAnalyses(*engine.ckt, restart, *engine.currentTask);
    if (code == Ok) return RunResult::Finished;
    ft_engerror(code, "doAnalyses");
    return code == Pause ? RunResult::Paused : RunResult::Failed;
}

}  // namespace

EngineCircuit* currentEngine() {
    return ft_currentcircuit ? ft_currentcircuit->engine.get() : nullptr;
}

EngineCircuit* requireEngine() {
    EngineCircuit* engine = currentEngine();
    if (!engine) printErr("%s\n", ft_currentcircuit ? "Error: circuit not parsed." : "Error: no circuit loaded");
    return engine;
}

void if_ckbuild(std::span<DeckLine> deck) {
    LoadedCircuit& circuit = *ft_currentcircuit;
    circuit.engine = std::make_unique<EngineCircuit>(
        EngineCircuit{.symbols = nl_symtab_create(deck.size()), .ckt = simulator().CKTinit(deck.size())});
    EngineCircuit& engine = *circuit.engine;
    engine.currentTask = engine.defaultTask = &makeTask(engine, "default");
    nl_parse_deck(currentTaskOf(engine), deck.subspan(1));
}

void applyOptions(EngineCircuit& engine) {
    SimTask& task = *engine.currentTask;
    task.options = {};
    for (const OptionSetting& option : engine.options) {
        if (option.task == &task) simulator().setAnalysisParm(task, option.id, option.value);
    }
}

RunResult if_run(EngineCircuit& engine, std::string_view name, const WordChain& args) {
    if (name == "run") {
        engine.currentTask = engine.defaultTask;
    } else if (!prepareSpecialTask(engine, txt_format(".%s %s", name, wlist_join(args)))) {
        return RunResult::Failed;
    }
    return runCurrentTask(engine, /*restart=*/true);
}

RunResult if_resume(EngineCircuit& engine) {
    return runCurrentTask(engine, /*restart=*/false);
}

void ft_engerror(ErrorCode code, std::string_view operation) {
    printErr("%s: %s\n", operation, nl_error_report(code));
}

}  // namespace zarel
