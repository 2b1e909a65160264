/*
 * Carries out the dot commands of the current circuit in batch mode. ft_savecards and
 * ft_dotoutputs turn them into save requests, and ft_cktcoms reports afterwards from the plots
 * that the analyses left behind. Reports look plots up by name prefix and make each one current
 * before printing, because the printing commands take their data from there; the earlier current
 * plot is not put back. When a raw file was written, notices take the place of the tables. Each
 * entry point returns early without a current circuit.
 */
#include "control/batch.h"

#include <algorithm>
#include <array>

#include "control/breakpoints.h"
#include "control/circuits.h"
#include "control/listing.h"
#include "control/output_names.h"
#include "control/resources.h"
#include "control/show.h"
#include "data/commands/fourier.h"
#include "data/commands/print.h"
#include "data/plot.h"
#include "graphics/plot_commands.h"
#include "shell/clock.h"
#include "shell/line.h"
#include "shell/settings.h"
#include "shell/variables.h"

namespace zarel {
namespace {

constexpr std::array<std::string_view, 4> gridWords{"linear", "xlog", "ylog", "loglog"};

// The widest report that a ".width" line may ask for, in characters. Each line of a table is built whole.
constexpr int widestReport = 1000;

// The save requests of a ".print", ".plot" or ".four" line. One that names nothing saves nothing.
void saveOutputsOf(std::string_view line) {
    std::string_view cursor = line;
    txt_nexttoken(cursor);
    const std::string_view second = txt_nexttoken(cursor).value_or("");  // the analysis, or the fundamental frequency
    WordChain nodes = ft_dotnodes(cursor);
    if (nodes.empty()) printErr("Warning: no nodes given: %s\n", line);
    if (line.starts_with(".plot")) {
        // Grid words stand among the outputs on a ".plot" line, and would be requested as nodes if
        // they stayed.
        for (const std::string_view word : gridWords) std::erase(nodes, word);
    }
    // In ".print ac v(2)" the second word is the analysis "ac". In ".four 1k v(2)" it is the
    // frequency "1k", so the analysis is given as TRAN instead.
    ft_savefor(nodes, line.starts_with(".four") ? "TRAN" : second);
}

// The plots whose short names begin with the prefix, newest first.
std::vector<PlotRef> plotsByPrefix(std::string_view prefix) {
    std::vector<PlotRef> plots;
    for (const PlotRef& plot : plotList()) {
        if (txt_ciprefix(prefix, plot->shortName)) plots.push_back(plot);
    }
    return plots;
}

// Makes the newest of them current. False when there is none.
bool ft_plotbyprefix(std::string_view prefix) {
    const std::vector<PlotRef> plots = plotsByPrefix(prefix);
    if (!plots.empty()) setCurrentPlot(plots.front());
    return !plots.empty();
}

// Reads element 0 without a check, so the caller must first make sure that no vector of the plot
// is empty.
void printFirstValues(const Plot& plot, VectorType type) {
    for (const VectorRef& vector : plot.vectors) {
        if (vector->type != type) continue;
        if (vector->isReal()) {
            printOut("\t%s\t%s\n", vector->name, num_format(vector->data.realAt(0)));
        } else {
            printErr("Internal error: op vector %s not real\n", vector->name);
        }
    }
}

void reportOperatingPoint() {
    if (!ft_plotbyprefix("op")) return;
    const Plot& plot = *currentPlot();
    // One vector without values is enough to drop the whole report, the model and device lists
    // included.
    const bool failed =
        std::ranges::any_of(plot.vectors, [](const VectorRef& vector) { return vector->length() == 0; });
    if (failed) return;

    printOut("\nOperating point information:\n\n\tNode\tVoltage\n\t----\t-------\n");
    printFirstValues(plot, VectorType::Voltage);
    printOut("\n\tSource\tCurrent\n\t------\t-------\n\n");
    printFirstValues(plot, VectorType::Current);
    printOut("\n");
    if (!settings.nomod) com_showmod({"all"});
    com_show({"all"});
}

// Covers every matching plot, newest first, whereas the operating point report takes only the
// newest.
void reportTransferFunctions() {
    for (const PlotRef& plot : plotsByPrefix("tf")) {
        setCurrentPlot(plot);
        printOut("Transfer function information:\n");
        com_print({"all"});
        printOut("\n");
    }
}

// What the deck asks for without an output line.
void reportAnalyses(LoadedCircuit& circuit) {
    if (settings.list) printOut("%s", inp_list(circuit.deck, circuit.optionLines, ListingForm::Plain));
    reportOperatingPoint();
    reportTransferFunctions();
}

void referToRawFile(const LoadedCircuit& circuit) {
    const auto hasCard = [&](std::string_view card) {
        return std::ranges::any_of(circuit.dotCommands,
                                   [&](const std::string& line) { return line.starts_with(card); });
    };
    if (settings.list) printErr(".options: no listing, rawfile was generated.\n");
    if (hasCard(".op")) printOut("OP information in rawfile.\n");
    if (hasCard(".tf")) printOut("TF information in rawfile.\n");
}

// From here on, false means that an error has been reported.

bool badLine(std::string_view line) {
    printErr("Error: bad line %s\n", line);
    return false;
}

bool setWidth(std::string_view line, const WordChain& words) {
    const auto out = std::ranges::find_if(words, [](const std::string& word) { return word.starts_with("out"); });
    // A ".width" line without an "out" word leaves the width alone and still counts as good.
    if (out == words.end()) return true;
    const std::size_t equals = out->find('=');
    // In "out=132" the sign is at 3 and the size is 7, so "132" is read. "out=" has size 4, which
    // equals 3 + 1, and is refused, as is "out" with no sign. The number must therefore be in the
    // same word.
    if (equals == out->npos || equals + 1 == out->size()) return badLine(line);
    const int width = txt_scanuint(out->substr(equals + 1));
    if (width > widestReport) {
        printErr("Error: a report can be at most %d characters wide: %s\n", widestReport, line);
        return false;
    }
    cp_vset("width", width);
    return true;
}

// A ".print" or ".plot" line, for every plot of its analysis.
bool printOrPlot(std::string_view line, const WordChain& words) {
    // The card and the analysis are both needed: words[1] and the range from begin() + 2 rely on
    // them.
    if (words.size() < 2) return badLine(line);
    const std::string& card = words[0];
    const std::string& analysis = words[1];
    const bool asTable = card == ".print";

    WordChain args(words.begin() + 2, words.end());
    bool good = true;
    if (asTable) {
        ft_oldnamelist(args);
        // Goes in after ft_oldnamelist, so that call sees only the words of the card itself.
        args.insert(args.begin(), "col");
    } else {
        // A failure here does not stop the loop below; it only makes the final result false.
        good = ft_plotlimits(args);
    }

    const std::vector<PlotRef> plots = plotsByPrefix(analysis);
    if (plots.empty()) printErr("Error: %s: no %s analysis found.\n", card, analysis);
    for (const PlotRef& plot : plots) {
        setCurrentPlot(plot);
        // The right side of &= is evaluated even when good is already false, so a failed plot does
        // not keep the later ones from being printed.
        good &= asTable ? ft_print(args) : ft_asciiplot(args);
        printOut("\n");
    }
    return good && !plots.empty();
}

bool printFourier(const WordChain& words) {
    // Also makes the newest transient plot the current one, which has to happen before ft_fourier
    // runs.
    if (!ft_plotbyprefix("tran")) {
        printErr("No transient data available for fourier analysis");
        return false;
    }
    // Leaves out the card name and passes on the fundamental frequency and the outputs.
    const bool good = ft_fourier({words.begin() + 1, words.end()});
    printOut("\n\n");
    return good;
}

bool runDotCommand(const std::string& line, bool wroteRawFile) {
    const WordChain words = cp_readwords(line);
    const std::string_view card = words.empty() ? std::string_view() : words.front();
    // Nothing is left to do for these: ft_savecards handles ".save", and reportDotCommands has
    // dealt with ".op" and ".tf" before its loop over the lines.
    if (card == ".save" || card == ".op" || card == ".tf") return true;
    if (card == ".width") return setWidth(line, words);

    const bool isFourier = card.starts_with(".four");
    if (!isFourier && card != ".print" && card != ".plot") {
        printErr("Internal Error: ft_cktcoms: bad commands\n");
        return false;
    }
    if (!wroteRawFile) return isFourier ? printFourier(words) : printOrPlot(line, words);
    // Skipping an output card counts as success. A ".width" line has returned further up, so it
    // takes effect with or without a raw file.
    printOut("%s line ignored since rawfile was produced.\n", isFourier ? ".fourier" : card);
    return true;
}

bool reportDotCommands(LoadedCircuit& circuit, bool wroteRawFile) {
    // Nothing here turns this back on, so it stays off after the report.
    runMode.interactive = false;
    printOut("Circuit: %s\nDate: %s\n\n\n", circuit.name, ft_datetext());
    wroteRawFile ? referToRawFile(circuit) : reportAnalyses(circuit);
    bool good = true;
    // Runs the lines in deck order and carries on after a failure; one bad line makes the whole
    // result false.
    for (const std::string& line : circuit.dotCommands) good &= runDotCommand(line, wroteRawFile);
    return good;
}

}  // namespace

void ft_savecards() {
    if (!ft_currentcircuit) return;
    for (std::string_view line : ft_currentcircuit->dotCommands) {
        if (!line.starts_with(".save")) continue;
        // Steps over the ".save" word. The loop variable is a view of its own, so the circuit's
        // stored line stays whole.
        txt_nexttoken(line);
        com_save(ft_dotnodes(line));
    }
}

// True when the deck has at least one output card, even one that names no nodes. ".save" lines do
// not count.
bool ft_dotoutputs() {
    if (!ft_currentcircuit) return false;
    bool prints = false;
    for (const std::string& line : ft_currentcircuit->dotCommands) {
        if (line.starts_with(".print") || line.starts_with(".plot") || line.starts_with(".four")) {
            saveOutputsOf(line);
            prints = true;
        } else if (line.starts_with(".op") || line.starts_with(".tf")) {
            ft_savefor({"all"}, line.starts_with(".op") ? "OP" : "TF");
            prints = true;
        }
    }
    return prints;
}

bool ft_cktcoms(bool wroteRawFile) {
    if (!ft_currentcircuit) return false;
    // A circuit without dot commands counts as good and gets neither the heading nor the listing.
    // The options and resource reports below are printed either way, and leave the result
    // unchanged.
    const bool good = ft_currentcircuit->dotCommands.empty() || reportDotCommands(*ft_currentcircuit, wroteRawFile);
    if (settings.opts) {
        printErr("Options:\n\n");
        cp_listvars();
        printOut("\n");
    }
    com_rusage(settings.acct ? WordChain{"everything"} : WordChain{});
    printOut("\n");
    return good;
}

}  // namespace zarel
