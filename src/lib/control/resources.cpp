/*
 * Prints times, memory use and engine statistics by name. com_rusage either shows everything at
 * once or passes its words one by one to ft_showres, which tries the three built-in items before
 * it looks for a statistic of that name.
 */
#include "control/resources.h"

#include "control/statistics.h"
#include "shell/clock.h"
#include "shell/variables.h"
#include "util/streams.h"

namespace zarel {

namespace {

void showTotalTime() {
    printOut("Total elapsed time: %.3f seconds.\n", OUTelapsed());
}

void showTimeSinceLastCall() {
    // Kept between commands and shared by every way of showing this item. Clock readings of 2.0
    // and then 5.5 print 2.000 and 3.500, the first being counted from zero.
    static double previous = 0;
    // One reading serves both the output and the next start, so no time is lost between two calls.
    const double now = OUTelapsed();
    printOut("elapsed time since last call: %.3f seconds.\n", now - previous);
    previous = now;
}

// No count of memory is kept.
void showSpace() {
    printOut("Current dynamic memory usage = 0,\nDynamic memory limit = 0.\n");
}

void showStatistics(const std::vector<ShellVariable>& statistics) {
    for (const auto& [name, value] : statistics) printOut("%s = %s\n", name, wlist_join(cp_varwl(value)));
}

std::vector<ShellVariable> statisticsNamed(const std::string& name) {
    // "task" stands for all statistics; any other name gives one or none.
    if (name == "task") return if_getstat();
    const std::optional<ShellVariable> statistic = if_getstat(name);
    return statistic ? std::vector{*statistic} : std::vector<ShellVariable>{};
}

void ft_showres(const std::string& item) {
    if (item == "totalcputime") return showTotalTime();
    if (item == "cputime") return showTimeSinceLastCall();
    if (item == "space") return showSpace();

    const std::vector<ShellVariable> statistics = statisticsNamed(item);
    showStatistics(statistics);
    // An empty result can mean an unknown name or that no circuit is there, so the message
    // mentions both.
    if (statistics.empty()) {
        printErr("Note: no resource usage information for '%s',\n\tor no active circuit available\n", item);
    }
}

void showEverything() {
    showTotalTime();
    showTimeSinceLastCall();
    showSpace();
    const std::vector<ShellVariable> statistics = if_getstat();
    if (!statistics.empty()) printOut("\n");
    showStatistics(statistics);
}

}  // namespace

void com_rusage(const WordChain& args) {
    const WordChain items = args.empty() ? WordChain{"cputime", "totalcputime", "space"} : args;
    // Only the first word is tested, and before its quotes are removed; an "all" further back is
    // looked up like any other item.
    if (items.front() == "everything" || items.front() == "all") return showEverything();
    for (const std::string& item : items) {
        // Comparing addresses finds the first item, so the blank lines stand between items and not
        // before them, even when a name is repeated.
        if (&item != items.data()) printOut("\n");
        ft_showres(word_unquote(item));
    }
}

}  // namespace zarel
