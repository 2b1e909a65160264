/*
 * Turns each analysis command into a run of the current circuit. ft_simrun first has openRun put a
 * fresh RunOutput into the circuit and then calls simulate, which hands control to the engine
 * until it finishes, pauses or fails. A paused run stays in the circuit's `run`, where com_resume
 * finds it and calls simulate again without openRun. Failures reach the caller through the
 * returned RunResult and through runMode.failed.
 */
#include "control/runs.h"

#include "control/breakpoints.h"
#include "control/engine_link.h"
#include "data/output.h"
#include "data/plot.h"
#include "data/raw/run_file.h"
#include "graphics/display.h"
#include "graphics/drawing.h"
#include "graphics/screen/qvt_library.h"
#include "graphics/watch.h"
#include "shell/settings.h"
#include "shell/variables.h"
#include "util/interrupt.h"
#include "util/scope.h"

namespace zarel {
namespace {

RawFormat runFileFormat() {
    const std::string type = cp_getvar<std::string>("filetype").value_or("ascii");
    const std::optional<RawFormat> format = rawFormatNamed(type);
    if (!format) printErr("Warning: strange file type \"%s\" (using \"ascii\")\n", type);
    return format.value_or(RawFormat::Ascii);
}

// Only one circuit at a time can have a run to resume.
void endRunsOfOtherCircuits() {
    for (LoadedCircuit& circuit : loadedCircuits()) {
        if (&circuit == ft_currentcircuit) continue;
        if (circuit.runInProgress()) printErr("Warning: losing old state for circuit '%s'\n", circuit.name);
        endRun(circuit);
    }
}

// Lets the engine work on the circuit's run, and then either ends the run or leaves it ready to be resumed.
RunResult simulate(LoadedCircuit& circuit, const auto& callEngine) {
    OUTclearStop();
    interruptFlags.interrupted = 0;
    interruptFlags.inSimulation = 1;
    const ScopeExit leave([] { interruptFlags.inSimulation = 0; });

    // Kept for comparison after the engine call: a different plot in front then means that one was
    // added. A resumed run that goes on in its old plot adds none, and run.plot keeps its value.
    const PlotRef newestPlot = plotList().front();
    const RunResult result = callEngine(*circuit.engine);

    RunOutput& run = *circuit.run;
    // A pause counts only if the raw file, when there is one, can be checkpointed. Otherwise
    // control falls through, the run is ended and the result is Failed, so there is nothing left
    // to resume.
    if (result == RunResult::Paused && (!run.rawFile || run.rawFile->checkpoint())) {
        if (plotList().front() != newestPlot) run.plot = plotList().front();
        return result;
    }
    // endRun stands first so that it is called for every result that gets here. Even a Finished
    // run becomes Failed when endRun returns false.
    if (endRun(circuit) && result == RunResult::Finished) return result;
    runMode.failed = true;
    return RunResult::Failed;
}

// Replaces the current circuit's run by a new one, which is ready to start. False when there can be none.
bool openRun(const std::optional<std::string>& rawFileName) {
    const RawFormat format = runFileFormat();
    if (!ft_currentcircuit) printErr("Error: there aren't any circuits loaded.\n");
    if (!ft_currentcircuit || !requireEngine()) return false;
    endRunsOfOtherCircuits();

    RunOutput output;
    if (rawFileName) {
        // Opened before the current circuit's old run is ended: if the file cannot be opened, that
        // run is left as it was. The runs of other circuits have been ended by then.
        output.rawFile = RunFile::open(*rawFileName, format);
        if (!output.rawFile) return false;
    }
    endRun(*ft_currentcircuit);
    ft_currentcircuit->run = std::move(output);
    return true;
}

// Runs the analysis of that name with the words as its card, or for "run" the analyses of the deck.
RunResult ft_simrun(std::string_view name, const WordChain& args, const std::optional<std::string>& rawFileName = {}) {
    if (!openRun(rawFileName)) {
        // simulate sets this flag for runs that fail; here it covers the run that never started,
        // for which no "aborted" message is printed.
        runMode.failed = true;
        return RunResult::Failed;
    }
    const RunResult result =
        simulate(*ft_currentcircuit, [&](EngineCircuit& engine) { return if_run(engine, name, args); });
    if (result == RunResult::Paused) printErr("%s simulation interrupted\n", name);
    if (result == RunResult::Failed) printErr("%s simulation(s) aborted\n", name);
    return result;
}

}  // namespace

bool ft_batchrun(const std::optional<std::string>& rawFile) {
    return ft_simrun("run", {}, rawFile) == RunResult::Finished;
}

std::shared_ptr<RunFile> ft_rawdest() {
    return ft_currentcircuit->run->rawFile;
}

// clang-format off
void com_op(const WordChain& args) { ft_simrun("op", args); }
void com_tf(const WordChain& args) { ft_simrun("tf", args); }
void com_tran(const WordChain& args) { ft_simrun("tran", args); }
void com_ac(const WordChain& args) { ft_simrun("ac", args); }
void com_dc(const WordChain& args) { ft_simrun("dc", args); }
void com_pz(const WordChain& args) { ft_simrun("pz", args); }
void com_sens(const WordChain& args) { ft_simrun("sens", args); }
void com_disto(const WordChain& args) { ft_simrun("disto", args); }
void com_noise(const WordChain& args) { ft_simrun("noise", args); }
// clang-format on

void ft_flushscreen() {
    if (!runMode.batch) gr_flush();
}

void ft_closescreen() {
    if (currentDevice->name == "QVT") qvtlib_shutdown();
}

void com_run(const WordChain& args) {
    // No word means no raw file, while a quoted empty word becomes the empty name, which still
    // counts as a destination.
    ft_simrun("run", {}, args.empty() ? std::nullopt : std::optional(word_unquote(args.front())));
}

void com_resume(const WordChain&) {
    if (!ft_currentcircuit || !ft_currentcircuit->runInProgress()) {
        printErr("Note: run starting\n");
        return com_run({});
    }
    db_clearhdr();
    const RunResult result = simulate(*ft_currentcircuit, if_resume);
    if (result != RunResult::Finished) ft_closescreen();
    if (result == RunResult::Paused) printErr("simulation interrupted\n");
    if (result == RunResult::Failed) printErr("simulation aborted\n");
}

void com_step(const WordChain& args) {
    // Set before com_resume, which returns only once the engine has stopped. With no run to
    // resume, com_resume starts one, so `step 3` can also begin a run.
    pauseAfterSteps(args.empty() ? 1 : txt_scanuint(args.front()));
    com_resume({});
}

void com_azarel(const WordChain&) {
    printErr("Asynchronous zarel jobs are not available.\n");
}

void com_jobs(const WordChain& args) {
    com_azarel(args);
}

void com_rzarel(const WordChain&) {
    printErr("Remote zarel jobs are not available.\n");
}

}  // namespace zarel
