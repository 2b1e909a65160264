// Start-up and the three run modes: interactive, batch and server.
#include <cstdlib>

#include "control/batch.h"
#include "control/circuits.h"
#include "control/deck_loader.h"
#include "control/quit.h"
#include "control/runs.h"
#include "control/shell_link.h"
#include "control/source.h"
#include "control/wiring.h"
#include "devices/device_table.h"
#include "graphics/display.h"
#include "main/options.h"
#include "main/setup.h"
#include "main/signals.h"
#include "shell/clock.h"
#include "shell/errors.h"
#include "shell/evaluate.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/system.h"
#include "shell/variables.h"
#include "util/interrupt.h"

namespace zarel {

namespace {

constexpr unsigned randomSeed = 17;

// A recovery point: does the work, and tidies up when an interrupt abandons it. False in that case.
template <class Work>
bool completes(Work work) {
    try {
        work();
        return true;
    } catch (const Interrupt&) {
        // The next ctrl-C is a repeated one, unless a command completes first.
        interruptFlags.interrupted = 1;
        interruptFlags.inSimulation = 0;
        ft_flushscreen();
        ft_closescreen();
        cp_ctlreset();
        return false;
    } catch (const ControlOverflow&) {
        return false;
    }
}

void printNews() {
    const File news(std::fopen(environment.newsFile.c_str(), "re"));
    if (!news) return;
    while (const std::optional<std::string> line = readPlainLine(news.get())) printTo(stdout, "%s\n", *line);
}

void startSession(const Options& options) {
    runSystemScript();
    installSignalHandlers();
    if (options.readUserScript && cp_filepresent(userScript)) inp_loadfile(userScript);
    if (options.terminal) cp_vset("term", *options.terminal);
    if (runMode.batch) return;
    disp_startScreen();
    com_version({});
    printNews();
}

// False when a deck of the command line cannot be opened.
bool loadDecks(const WordChain& names) {
    if (!runMode.server && !names.empty()) return inp_loaddecks(names);
    if (runMode.batch) inp_loaddeck(stdin, LoadAs::Circuit);
    return true;
}

bool serve() {
    if (ft_currentcircuit) return ft_batchrun("");
    printErr("Error: no circuit loaded!\n");
    return false;
}

bool runBatch(bool writeRawFile) {
    if (writeRawFile) {
        ft_savecards();
    } else if (!ft_dotoutputs()) {
        printErr("Note: No \".plot\", \".print\", or \".fourier\" lines; no simulations run\n");
        return false;
    }
    const bool ran = ft_batchrun(writeRawFile ? std::optional(settings.rawfile) : std::nullopt);
    return ft_cktcoms(writeRawFile) && ran;
}

[[noreturn]] void interact() {
    for (;;) {
        runMode.interactive = true;
        cp_rlinit();
        completes([] { cp_evloop(); });
    }
}

// Returns whether the batch or server work has succeeded. An interactive session ends only by Quit.
bool run(const Options& options) {
    if (!completes([&] { startSession(options); })) printErr("Warning: error executing .zarelinit.\n");

    runMode.interactive = false;
    bool loaded = true;
    completes([&] { loaded = loadDecks(options.decks); });

    if (!runMode.batch) interact();
    return loaded && (runMode.server ? serve() : runBatch(options.writeRawFile));
}

int exitStatus() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        printSystemError("standard output");
        runMode.failed = true;
    }
    return runMode.batch && runMode.failed ? EXIT_FAILURE : EXIT_SUCCESS;
}

}  // namespace

}  // namespace zarel

int main(int argc, char** argv) {
    using namespace zarel;
    env_loadpaths();
    ft_starttime();
    connectShell(startSimulator(deviceTable()));
    // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): the same seed each run, so that results repeat
    std::srand(randomSeed);
    const Options options = readOptions({argv, argv + argc});
    ft_shellsetup();

    try {
        if (!run(options)) runMode.failed = true;
    } catch (const Quit&) {
        // The status depends only on what has happened before.
    }
    unloadCircuits();
    return exitStatus();
}
