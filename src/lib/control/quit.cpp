/*
 * Leaves the program, or tells about it. com_quit lets mayQuit decide, which warns and asks only
 * when unfinishedWork returns some text; after that it prints the closing line and throws. The
 * other commands just print, except that com_version with words leaves the matter to checkVersion.
 */
#include "control/quit.h"

#include "control/circuits.h"
#include "control/runs.h"
#include "data/plot.h"
#include "data/raw/reader.h"
#include "shell/errors.h"
#include "shell/host.h"
#include "shell/input.h"
#include "shell/variables.h"
#include "util/text.h"

namespace zarel {

namespace {

// What would be lost, as the text of a warning; empty when nothing would.
std::string unfinishedWork() {
    WordChain runs;
    for (const LoadedCircuit& circuit : loadedCircuits()) {
        if (circuit.runInProgress()) runs.push_back(txt_format("\t%s\n", circuit.name));
    }
    WordChain plots;
    for (const PlotRef& plot : plotList()) {
        // A plot counts as lost only when it holds vectors and has not been written.
        if (plot->written || plot->vectors.empty()) continue;
        plots.push_back(txt_format("%s\t%s, %s\n", plot->shortName, plot->title, plot->longName));
    }

    std::string text;
    if (!runs.empty()) {
        text += txt_format("the following simulation%s still in progress:\n", runs.size() > 1 ? "s are" : " is");
        for (const std::string& line : runs) text += line;
    }
    if (!plots.empty()) {
        // The text continues the "Warning: " that mayQuit prints, hence the small letters, and
        // "and" appears only when runs were listed before.
        text += txt_format("%sthe following plot%s been saved:\n", runs.empty() ? "" : "and ",
                           plots.size() > 1 ? "s haven't" : " hasn't");
        for (const std::string& line : plots) text += line;
    }
    return text;
}

bool mayQuit() {
    // With the flag set, the runs and plots are not even looked at.
    const std::string work = cp_getflag("noaskquit") ? "" : unfinishedWork();
    if (work.empty()) return true;
    printOut("Warning: %s", work);
    // No reply at all counts as yes, and so does an empty one. Otherwise a leading "y" in either
    // case agrees, and anything else goes on with the session.
    const std::string reply = cp_readreply("\nAre you sure you want to quit (yes)? ", stdin).value_or("y");
    return reply.empty() || txt_ciprefix("y", reply);
}

void ft_byeline() {
    printTo(stdout, "%s %s done\n", shellHost().simulatorName, shellHost().simulatorVersion);
}

}  // namespace

void com_quit(const WordChain&) {
    ft_flushscreen();
    if (!mayQuit()) return;
    ft_byeline();
    // The exception unwinds the callers, so nothing behind a call of this command runs once the
    // user has agreed.
    throw Quit{};
}

void com_bug(const WordChain&) {
    printOut("Send mail to the address %s\n", ZAREL_BUG_ADDRESS);
}

void com_version(const WordChain& args) {
    const ShellHost& host = shellHost();
    if (args.empty()) {
        printOut("\n%s ver %s%s\n", host.simulatorName, host.simulatorVersion, ZAREL_NOTICE);
    } else {
        checkVersion(args);
    }
}

}  // namespace zarel
