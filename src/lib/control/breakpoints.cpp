/*
 * Decides after each point of a run whether to pause it, and keeps the numbered entries that the
 * user adds, lists and deletes. The commands draw their numbers from one counter in `runControl`.
 * Breakpoints and save requests stay there, while traces and incremental plots go to the shared
 * `debugRecords`. ft_bpcheck reads the step counter and the breakpoints, and ft_collectsaves hands
 * out copies of the save requests.
 */
#include "control/breakpoints.h"

#include <algorithm>
#include <map>

#include "control/conditions.h"
#include "data/debug_record.h"
#include "util/streams.h"

namespace zarel {
namespace {

// Each kind of entry has a list of its own, so that a point of a run meets only those that concern it. The traces
// and incremental plots are in `debugRecords`.
struct RunControl {
    std::map<int, std::vector<Condition>> breakpoints;  // by number; one is met when all its conditions hold
    std::map<int, SaveRequest> saves;
    // The next free number. It only grows, so the number of a deleted entry is not given out
    // again.
    int nextNumber = 1;
    int stepsRequested = 0;
    int stepsLeft = 0;
};

RunControl runControl;

std::string_view commandOf(DebugKind kind) {
    switch (kind) {
        case DebugKind::Trace: return "trace";
        case DebugKind::Iplot: return "iplot";
        case DebugKind::EndedIplot: break;
    }
    return "exiting iplot";
}

// A number belongs to one list at most, so erasing it from all three finds the entry without
// knowing its kind; an unknown number leaves them as they are.
void deleteEntry(int number) {
    runControl.breakpoints.erase(number);
    runControl.saves.erase(number);
    std::erase_if(debugRecords, [&](const DebugRecord& record) { return record.number == number; });
    cp_kwremove(KeywordClass::Breakpoints, std::to_string(number));
}

void deleteAllEntries() {
    runControl.breakpoints.clear();
    runControl.saves.clear();
    debugRecords.clear();
    cp_kwswapclass(KeywordClass::Breakpoints, {});
}

}  // namespace

bool ft_bpcheck(const Plot* plot, std::size_t point) {
    // The countdown comes before the conditions. A count of 3 goes to 2, 1 and 0 and pauses at the
    // third call, without looking at the conditions for that point. When it is already 0, the
    // first test fails and no limit applies.
    if (runControl.stepsLeft > 0 && --runControl.stepsLeft == 0) {
        if (runControl.stepsRequested > 1) printErr("Stopped after %d steps.\n", runControl.stepsRequested);
        return false;
    }
    const auto holds = [&](Condition& condition) { return satisfied(condition, plot, point); };
    for (auto& [number, conditions] : runControl.breakpoints) {
        // com_stop stores no empty list, for which all_of would be true at every point.
        if (!std::ranges::all_of(conditions, holds)) continue;
        printErr("%-2d: condition met: stop %s\n", number, printcond(conditions));
        return false;
    }
    return true;
}

void pauseAfterSteps(int count) {
    runControl.stepsLeft = runControl.stepsRequested = count;
}

void ft_savefor(const WordChain& names, std::string_view analysis) {
    for (const std::string& name : names) {
        runControl.saves[runControl.nextNumber++] = {word_unquote(name), std::string(analysis)};
    }
}

std::vector<SaveRequest> ft_collectsaves() {
    std::vector<SaveRequest> requests;
    requests.reserve(runControl.saves.size());
    for (const auto& [number, request] : runControl.saves) requests.push_back(request);
    return requests;
}

void com_stop(const WordChain& args) {
    if (args.empty()) return;
    std::optional<std::vector<Condition>> conditions = parseConditions(args);
    if (!conditions) return printErr("Syntax error parsing breakpoint specification.\n");
    // Must come before the next line, which moves the counter on.
    cp_addkword(KeywordClass::Breakpoints, std::to_string(runControl.nextNumber));
    runControl.breakpoints[runControl.nextNumber++] = std::move(*conditions);
}

void com_trace(const WordChain& args) {
    for (const std::string& name : args) {
        debugRecords.push_back({runControl.nextNumber++, DebugKind::Trace, {word_unquote(name)}});
    }
}

void com_save(const WordChain& args) {
    ft_savefor(args, {});
}

// Every name takes a number, but together they make one record, which has the last of them and lists the last first.
void com_iplot(const WordChain& args) {
    if (args.empty()) return;
    // For `a b c` with 4 as the next number, the record gets number 6 and the names c, b, a, and
    // the counter moves to 7.
    WordChain names(args.size());
    std::ranges::transform(args, names.rbegin(), word_unquote);
    runControl.nextNumber += static_cast<int>(args.size());
    debugRecords.push_back({runControl.nextNumber - 1, DebugKind::Iplot, std::move(names)});
}

void com_sttus(const WordChain&) {
    // Brings the entries of all three lists into one sequence, sorted by number.
    std::map<int, std::string> entries;
    // printcond begins its text with a space, so none is needed after "stop".
    for (const auto& [number, conditions] : runControl.breakpoints) entries[number] = "stop" + printcond(conditions);
    for (const auto& [number, request] : runControl.saves) entries[number] = "save " + request.name;
    for (const DebugRecord& record : debugRecords) {
        entries[record.number] = txt_format("%s %s", commandOf(record.kind), wlist_join(record.names));
    }
    for (const auto& [number, text] : entries) printOut("%-4d %s\n", number, text);
}

void com_delete(const WordChain& args) {
    if (!args.empty() && args.front() == "all") return deleteAllEntries();
    if (args.empty() && runControl.breakpoints.empty() && runControl.saves.empty() && debugRecords.empty()) {
        printErr("Error: no debugs in effect\n");
    }
    for (const std::string& word : args) {
        if (const std::optional<int> number = txt_wholeuint(word)) {
            deleteEntry(*number);
        } else {
            printErr("Error: %s isn't a number.\n", word);
        }
    }
}

}  // namespace zarel
