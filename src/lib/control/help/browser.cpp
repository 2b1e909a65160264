#include "control/help/browser.h"

#include <algorithm>

#include "shell/input.h"
#include "shell/pager.h"

namespace zarel {

namespace {

// The numbers run down the columns. Returns how many buttons were shown, which is where the numbers of the next
// ones begin.
int help_printbuttons(const std::vector<HelpRef>& references, int countBefore, int width) {
    constexpr int frame = 5;  // the number, ") " and the blank after the label
    const int count = static_cast<int>(references.size());
    int longest = 0;
    for (const HelpRef& reference : references) longest = std::max(longest, static_cast<int>(reference.label.size()));

    const int columns = std::min(width / (longest + frame), count);
    if (columns < 1) {
        printTo(stderr, "Help, button too big!!\n");
        return 0;
    }
    const int rows = (count + columns - 1) / columns;
    for (int row = 0; row < rows; ++row) {
        for (int at = row; at < count; at += rows) {
            pager_printf("%2d) %-*s ", countBefore + at + 1, width / columns - frame, references[at].label);
        }
        pager_write("\n");
    }
    return count;
}

void help_showtopic(const HelpTopic& topic, int width) {
    pager_start();
    pager_printf("\n\t%s\n", topic.title);
    for (const std::string& line : topic.text) pager_printf("%s\n", line);
    int shown = 0;
    if (!topic.subTopics.empty()) {
        pager_write("\tSub-Topics:\n\n");
        shown = help_printbuttons(topic.subTopics, 0, width);
    }
    if (!topic.seeAlso.empty()) {
        pager_write("\n\tSee Also:\n\n");
        help_printbuttons(topic.seeAlso, shown, width);
    }
    pager_write("\n");
}

// The topic that the user has chosen by its number; none, after a message, when there is no such one.
std::optional<HelpTopic> follow(HelpFile& file, const HelpTopic& from, std::size_t number) {
    const std::size_t subTopics = from.subTopics.size();
    if (number < 1 || number > subTopics + from.seeAlso.size()) {
        printErr("Bad choice.\n");
        return std::nullopt;
    }
    const HelpRef& reference = number <= subTopics ? from.subTopics[number - 1] : from.seeAlso[number - 1 - subTopics];
    std::optional<HelpTopic> topic = file.help_readtopic(reference.place);
    if (!topic) printTo(stderr, "Internal error: bad link\n");
    return topic;
}

// Takes answers until one of them changes the path from the first topic to the current one, or asks to see the
// current one again.
void help_askselection(HelpFile& file, std::vector<HelpTopic>& path) {
    for (;;) {
        const std::string reply(txt_skipspace(cp_readreply("Selection (`?' for help): ").value_or("q")));
        if (reply.empty() || reply.front() == 'p') return path.pop_back();
        if (reply.front() == 'q') return path.clear();
        if (reply.front() == 'r') return;

        if (reply.front() == '?') {
            printOut(
                "\nType the number of a sub-topic or see also, or one of:\n"
                "\tr\tReprint the current topic\n"
                "\tp or CR\tReturn to the previous topic\n"
                "\tq\tQuit help\n"
                "\t?\tPrint this message\n\n");
        } else if (!isDigit(reply.front())) {
            printErr("Invalid command\n");
        } else if (std::optional<HelpTopic> next = follow(file, path.back(), txt_scanuint(reply))) {
            return path.push_back(std::move(*next));
        }
    }
}

void help_loop(HelpFile& file, HelpPlace start, int width) {
    const std::optional<HelpTopic> root = file.help_readtopic(start);
    if (!root) return printTo(stderr, "Error: can't read topic\n");
    for (std::vector<HelpTopic> path{*root}; !path.empty();) {
        help_showtopic(path.back(), width);
        help_askselection(file, path);
    }
}

}  // namespace

void help_browse(HelpFile& file, const WordChain& subjects, int width) {
    for (const std::string& subject : subjects.empty() ? WordChain{"main"} : subjects) {
        if (const std::optional<HelpPlace> place = file.help_findtopic(subject)) {
            help_loop(file, *place, width);
        } else if (subjects.empty()) {
            printTo(stderr, "Error: no main topic\n");
        } else {
            printTo(stderr, "Error: No such topic: %s\n", subject);
        }
    }
}

}  // namespace zarel
