// A deck through the reader, subcircuit expansion and the parser, then one operating point with bounded iterations.
// Only the netlist and engine layers are linked: nothing in a deck can reach the shell, so no command runs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/device_table.h"
#include "engine/simulator.h"
#include "fuzz/scratch.h"
#include "netlist/deck.h"
#include "netlist/parse.h"
#include "netlist/subcircuits.h"

namespace zarel {
namespace {

// A deck of a few kilobytes can expand to any size through nested subcircuits: the target stops at this many lines.
constexpr std::size_t mostExpandedLines = 2000;

ParseSymbolTable* symbols = nullptr;

constexpr FrontEndCallbacks discardingFrontEnd{
    .newUid = [](SimCircuit&, Uid parent, std::string_view name, UidKind kind,
                 CircuitNode** node) { return newUid(*symbols, parent, name, kind, node); },
    .dropUid = [](SimCircuit&, Uid uid, UidKind kind) { dropUid(*symbols, uid, kind); },
    .OUTcheckPause = [] { return false; },
    .OUTelapsed = [] { return 0.0; },
    .OUTreport = [](Severity, std::string_view) {},
    .OUTpOpen =
        [](const PlotRequest&, OutputRun*& run) {
            static int anyPlot;
            run = reinterpret_cast<OutputRun*>(&anyPlot);
            return Ok;
        },
    .OUTpData = [](OutputRun&, double, PointValues) { return Ok; },
    .OUTclose = [](OutputRun&) { return Ok; },
    .OUTsetGrid = [](OutputRun&, Uid, GridAttribute) { return Ok; },
};

// The deck's own options, with the iteration counts held to their defaults at most.
void boundIterations(SimOptions& options) {
    const SimOptions defaults;
    options.itl1 = std::min(options.itl1, defaults.itl1);
    options.gminsteps = std::min(options.gminsteps, defaults.gminsteps);
    options.srcsteps = std::min(options.srcsteps, defaults.srcsteps);
}

void runDeck(std::string text) {
    const File stream(fmemopen(text.data(), text.size(), "r"));
    if (!stream) return;
    Deck lines = inp_readdeck(stream.get(), std::vector<std::string>{"."}).deck;
    if (lines.empty()) return;
    lines.erase(lines.begin());
    DeckTextPool foldedTexts;
    for (DeckLine& line : lines) inp_foldcase(line.text, foldedTexts);
    std::optional<Deck> expanded = sub_expanddeck(std::move(lines));
    if (!expanded || expanded->size() > mostExpandedLines) return;

    ParseSymbolTable table = nl_symtab_create(expanded->size());
    symbols = &table;
    CircuitHandle ckt = simulator().CKTinit(expanded->size());
    SimTask& deckTask = newTask(*ckt, nl_symtab_name(table, "default"));
    nl_parse_deck({simulator(), *ckt, table, deckTask}, *expanded);

    SimTask& task = newTask(*ckt, nl_symtab_name(table, "special"));
    task.options = deckTask.options;
    boundIterations(task.options);
    if (nl_parse_command({simulator(), *ckt, table, task}, ".op").empty()) doAnalyses(*ckt, true, task);
    ckt.reset();
}

}  // namespace
}  // namespace zarel

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarel::fuzz::enterScratchFolder();
    zarel::SIMinit(zarel::discardingFrontEnd, zarel::deviceTable());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zarel::runDeck(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
