/*
 * Prints device and model parameters, and answers questions about the run. For tables, showTables
 * cuts the words into groups, splitRequest divides a group into devices and parameters, and
 * showGroup calls selectDevices and showBlock for each device type. With "-v" the words go to
 * showVerbose, which asks for values by device name and writes through the pager.
 */
#include "control/show.h"

#include <algorithm>

#include "control/selection.h"
#include "control/show_block.h"
#include "data/plot.h"
#include "shell/pager.h"
#include "shell/variables.h"
#include "shell/wildcards.h"
#include "shell/words.h"
#include "util/interrupt.h"

namespace zarel {
namespace {

using Words = std::span<const std::string>;

// The words of "devices : parameters".
struct Request {
    WordChain devices;
    WordChain keywords;
};

// Only a word that is just ":" divides; "r:" stays a pattern. The keywords first include the
// dividing colon, and the erase removes it along with any later ones. Without a colon there are no
// keywords.
Request splitRequest(Words words) {
    const auto colon = std::ranges::find(words, ":");
    Request request{{words.begin(), colon}, {colon, words.end()}};
    std::erase(request.keywords, ":");
    return request;
}

// Takes "all", "++" and "+" out of the words, and tells how much they ask for.
Detail takeDetail(WordChain& words) {
    const bool ordinary = std::erase(words, "+") > 0;
    // The counts are added rather than joined by ||, so that both erases are carried out and
    // neither word stays behind as a pattern or keyword.
    if (std::erase(words, "all") + std::erase(words, "++") > 0) return Detail::Full;
    return ordinary ? Detail::Ordinary : Detail::None;
}

// What became of a request, in ascending order.
enum class Outcome { NothingSelected, NothingToShow, Shown };

Outcome showGroup(const EngineCircuit& engine, Request request, ShowKind kind) {
    // Done before the quotes come off, so a quoted "all" remains a pattern.
    const bool everyType = takeDetail(request.devices) == Detail::Full;
    for (std::string& pattern : request.devices) pattern = word_unquote(pattern);  // so "" is the empty pattern
    const Selection selection{std::move(request.devices), everyType};
    Detail detail = takeDetail(request.keywords);
    // Keywords alone show just their own rows; with none, at least the ordinary rows appear.
    if (request.keywords.empty()) detail = std::max(detail, Detail::Ordinary);
    // One column's width goes to the labels: a page of 80 gives 80 / 11 - 1 = 6 devices in a
    // block, and a page narrower than 22 still gets one.
    const std::size_t columns = std::max(pageWidth() / showColumnWidth - 1, 1);

    Outcome outcome = Outcome::NothingSelected;
    for (std::size_t type = 0; type < simulator().devices.size(); ++type) {
        const std::vector<DeviceRef> devices = selectDevices(*engine.ckt, type, selection, kind);
        if (devices.empty()) continue;
        if (kind == ShowKind::Models && devices.front().params().empty()) {
            // The outcomes ascend, so std::max keeps a Shown from an earlier type.
            outcome = std::max(outcome, Outcome::NothingToShow);
            continue;
        }
        for (std::size_t first = 0; first < devices.size(); first += columns) {
            throwIfInterrupted();
            const auto block = std::span(devices).subspan(first, std::min(columns, devices.size() - first));
            writeText(stdout, showBlock(engine, block, detail, request.keywords));
        }
        outcome = Outcome::Shown;
    }
    return outcome;
}

void showTables(const EngineCircuit& engine, Words words, ShowKind kind) {
    Outcome outcome = Outcome::NothingSelected;
    // The body runs at least once, so that `show` without words still makes one group and lists
    // the default types.
    do {
        const auto end =
            std::ranges::find_if(words, [](const std::string& word) { return word == ";" || word == ","; });
        const Outcome group = showGroup(engine, splitRequest({words.begin(), end}), kind);
        // Once something was shown, that stands; until then the latest group's outcome replaces
        // the one before.
        if (outcome != Outcome::Shown) outcome = group;
        words = {end == words.end() ? end : end + 1, words.end()};
    } while (!words.empty());

    if (outcome == Outcome::NothingSelected) writeText(stdout, "No matching instances or models\n");
    if (outcome == Outcome::NothingToShow) writeText(stdout, "No matching models\n");
}

// The device names that a word stands for, in byte order.
WordChain dev_globnames(std::string word) {
    inp_foldcase(word);
    word = txt_trim(word);
    // A name without wildcards is passed on without a look at the circuit's devices.
    if (word != "all" && cp_hasnowild(word)) return {word};
    WordChain names = cp_kwwords(KeywordClass::Devices);
    if (word != "all") std::erase_if(names, [&](const std::string& name) { return !cp_patmatch(word, name); });
    return names;
}

void listParameters(const EngineCircuit& engine, std::string_view name, const WordChain& keywords) {
    pager_printf("%s:\n", name);
    for (const std::string& keyword : keywords) {
        for (const ShellVariable& answer : if_paramquery(engine, name, keyword)) {
            // For "all" each line carries the parameter's own name, otherwise the keyword as it
            // was given.
            pager_printf("\t%s =", keyword == "all" ? answer.name : keyword);
            for (const std::string& word : cp_varwl(answer.value)) pager_printf(" %s", word);
            pager_write("\n");
        }
    }
}

void showVerbose(const EngineCircuit& engine, Request request) {
    if (request.devices.empty()) request.devices = {"all"};
    // "all" among the keywords takes the place of the others, so their values are not listed
    // twice.
    if (request.keywords.empty() || std::ranges::count(request.keywords, "all") > 0) request.keywords = {"all"};
    pager_start();
    for (const std::string& word : request.devices) {
        for (const std::string& name : dev_globnames(word)) listParameters(engine, name, request.keywords);
    }
}

void dev_showtables(Words words, ShowKind kind) {
    const EngineCircuit* engine = requireEngine();
    if (!engine) return;
    // Counts only as the first word. What follows is one request: ";" and "," do not separate
    // groups here.
    if (!words.empty() && words.front() == "-v") return showVerbose(*engine, splitRequest(words.subspan(1)));
    showTables(*engine, words, kind);
}

}  // namespace

void com_show(const WordChain& args) {
    dev_showtables(args, ShowKind::Instances);
}

void com_showmod(const WordChain& args) {
    dev_showtables(args, ShowKind::Models);
}

void com_state(const WordChain&) {
    const LoadedCircuit* circuit = requireCircuit();
    if (!circuit) return;
    printOut("Current circuit: %s\n", circuit->name);
    if (!circuit->runInProgress()) return printOut("No run in progress.\n");
    const VectorRef scale = currentPlot()->scale();
    printOut("Type of run: %s\nNumber of points so far: %d\n", currentPlot()->longName, scale ? scale->length() : 0);
    printOut("(That's all this command does so far)\n");
}

void com_where(const WordChain&) {
    if (!requireCircuit()) return;
    const EngineCircuit* engine = currentEngine();
    // A missing engine and a missing failure text both end as "(null)".
    const std::optional<std::string> text = engine ? simulator().CKTfailureText(*engine->ckt, {}) : std::nullopt;
    writeText(stdout, text.value_or("(null)"));
}

void com_dump(const WordChain&) {
    if (!currentEngine()) return printErr("Error: no circuit loaded.\n");
    printOut("diagnostic output dump unavailable.");
}

}  // namespace zarel
