/*
 * Keeps the list of loaded circuits and the pointer to the current one, and ends their runs.
 * ft_cktlink makes a new circuit current and com_setcirc an older one; the pointer leads into the
 * list itself. endRun still needs the circuit's engine, so unloadCircuits calls it for every
 * circuit before it clears the list.
 */
#include "control/circuits.h"

#include <algorithm>
#include <utility>

#include "control/engine_link.h"
#include "data/raw/run_file.h"
#include "shell/input.h"
#include "shell/settings.h"

namespace zarel {
namespace {

// Takes the first match in list order, so the newest of several.
LoadedCircuit* chooseByName(std::string_view prefix) {
    for (LoadedCircuit& circuit : loadedCircuits()) {
        if (!txt_ciprefix(prefix, circuit.name)) continue;
        printOut("\t%s\n", circuit.name);
        return &circuit;
    }
    printErr("Warning: no such circuit \"%s\"\n", prefix);
    return nullptr;
}

LoadedCircuit* chooseFromMenu() {
    printOut("\tType the number of the desired circuit:\n\n");
    int count = 0;
    for (const LoadedCircuit& circuit : loadedCircuits()) {
        printOut("%s\t%d\t%s\n", &circuit == ft_currentcircuit ? "Current" : "", ++count, circuit.name);
    }
    const std::string reply = cp_readreply("? ").value_or("");
    const std::optional<int> number = txt_wholeuint(txt_trim(reply));
    if (!number || *number > count) return nullptr;
    // The menu counts from 1 and the list from 0, so reply 3 steps 2 on; max keeps the step from
    // going before the first circuit.
    return &*std::next(loadedCircuits().begin(), std::max(*number - 1, 0));
}

}  // namespace

// Defined here, where EngineCircuit is complete, as the unique_ptr needs to destroy it.
LoadedCircuit::LoadedCircuit() = default;
LoadedCircuit::~LoadedCircuit() = default;

std::list<LoadedCircuit>& loadedCircuits() {
    static std::list<LoadedCircuit> circuits;
    return circuits;
}

LoadedCircuit* requireCircuit() {
    if (!ft_currentcircuit) printErr("Error: no circuit loaded.\n");
    return ft_currentcircuit;
}

LoadedCircuit& ft_cktlink() {
    ft_currentcircuit = &loadedCircuits().emplace_front();
    return *ft_currentcircuit;
}

bool endRun(LoadedCircuit& circuit) {
    if (!circuit.run) return true;
    abandonPausedJob(*circuit.engine->ckt);
    // Clears the run before the file is closed, while the copied pointer keeps the file alive for
    // close.
    const std::shared_ptr<RunFile> rawFile = std::exchange(circuit.run, std::nullopt)->rawFile;
    const bool written = !rawFile || rawFile->close();
    if (!written) runMode.failed = true;
    return written;
}

void unloadCircuits() {
    for (LoadedCircuit& circuit : loadedCircuits()) endRun(circuit);
    ft_currentcircuit = nullptr;
    loadedCircuits().clear();
}

void com_setcirc(const WordChain& args) {
    if (loadedCircuits().empty()) return printErr("Error: there aren't any circuits loaded.\n");
    if (LoadedCircuit* chosen = args.empty() ? chooseFromMenu() : chooseByName(word_unquote(args.front()))) {
        ft_currentcircuit = chosen;
    }
}

}  // namespace zarel
