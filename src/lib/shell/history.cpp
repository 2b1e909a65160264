#include "shell/history.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "shell/settings.h"
#include "util/scope.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {

namespace {

struct HistoryEvent {
    int number;
    MarkedWords words;
};

std::deque<HistoryEvent> events;  // the oldest first

// The words of the newest event that fits. When none does, that is reported under the name and there are no words.
template <class Test>
MarkedWords findEvent(std::string_view name, Test fits) {
    const auto found = std::find_if(events.rbegin(), events.rend(), fits);
    if (found != events.rend()) return found->words;
    printErr("%s: event not found.\n", name);
    return {};
}

MarkedWords cp_histbynum(int number) {
    return findEvent(std::to_string(number), [&](const HistoryEvent& event) { return event.number == number; });
}

MarkedWords newestEvent() {
    return findEvent("0", [](const HistoryEvent&) { return true; });
}

MarkedWords eventContaining(const std::string& text) {
    if (text.empty()) {
        printErr("Bad pattern specification.\n");
        return {};
    }
    return findEvent(text, [&](const HistoryEvent& event) {
        return std::ranges::any_of(event.words, [&](MarkedText word) { return txt_contains(text, word_unmark(word)); });
    });
}

MarkedWords eventBeginning(const std::string& prefix) {
    return findEvent(prefix,
                     [&](const HistoryEvent& event) { return word_unmark(event.words.front()).starts_with(prefix); });
}

bool atDigit(MarkedText text) {
    return !text.empty() && isDigit(syntaxOf(text.front()));
}

// Takes what stands before the first of the stop characters off the text.
MarkedText takeUpTo(MarkedText& text, MarkedText stops) {
    const MarkedText taken = text.substr(0, text.find_first_of(stops));
    text.remove_prefix(taken.size());
    return taken;
}

// Takes the name of an event off a reference and returns that event's words.
MarkedWords takeEvent(MarkedText& reference) {
    if (takeChar(reference, '!')) return newestEvent();
    if (takeChar(reference, '-')) return cp_histbynum(eventNumber - takeNumber(reference));
    if (atDigit(reference)) return cp_histbynum(takeNumber(reference));
    if (takeChar(reference, '?')) {
        const std::string text = word_unmark(takeUpTo(reference, u"?"));
        takeChar(reference, '?');
        return eventContaining(text);
    }
    const std::string prefix = word_unmark(takeUpTo(reference, u":^$*-%"));
    return prefix.empty() ? newestEvent() : eventBeginning(prefix);
}

// "/old/new/" with any delimiter, of which the last is optional.
MarkedWords takeSubstitution(MarkedText& selector, MarkedWords words) {
    const MarkedText delimiter = selector.substr(0, 1);
    selector.remove_prefix(delimiter.size());
    const std::string old = word_unmark(takeUpTo(selector, delimiter));
    if (selector.empty()) {
        printErr("Bad substitute.\n");
        return {};
    }
    selector.remove_prefix(1);
    const MarkedText replacement = takeUpTo(selector, delimiter);
    if (!selector.empty()) selector.remove_prefix(1);

    for (MarkedWord& word : words) {
        const std::size_t at = word_unmark(word).find(old);
        if (at == word.npos) continue;
        word.replace(at, old.size(), replacement);
        break;
    }
    return words;
}

// "n", "n*", "n-", "n-m", "-m" or "-".
MarkedWords takeWordRange(MarkedText& selector, const MarkedWords& words) {
    const int last = static_cast<int>(words.size()) - 1;
    const int from = takeNumber(selector);
    if (from > last) {
        printErr("Error: bad event number %d\n", from);
        return {};
    }
    if (takeChar(selector, '*')) return wlist_range(words, from, last);
    if (takeChar(selector, '-')) return wlist_range(words, from, atDigit(selector) ? takeNumber(selector) : last);
    return {words[from]};
}

// Takes a word selector off the text and applies it.
MarkedWords takeSelection(MarkedText& selector, MarkedWords words) {
    takeChar(selector, ':');
    if (selector.empty()) return words;
    if (takeChar(selector, '$')) return {words.back()};
    if (takeChar(selector, '*')) return {words.begin() + 1, words.end()};
    if (takeChar(selector, 's')) return takeSubstitution(selector, std::move(words));
    if (selector.starts_with('-') || atDigit(selector)) return takeWordRange(selector, words);
    if (takeChar(selector, 'p')) {
        printOut("%s\n", wlist_text(words));
    } else {
        printErr("Error: %s: bad modifier.\n", word_unmark(selector));
    }
    return {};
}

// The words that the text after a "!" stands for; none when it fails.
MarkedWords valueOfReference(MarkedText reference) {
    MarkedWords words = takeEvent(reference);
    if (!words.empty()) words = takeSelection(reference, std::move(words));
    if (!words.empty()) words.back() += reference;
    return words;
}

}  // namespace

bool cp_histexpand(MarkedWords& words) {
    if (!words.empty() && words.front().starts_with('^')) words.front().insert(0, u"!!:s");

    bool changed = false;
    MarkedWords result;
    for (MarkedWord& word : words) {
        const std::size_t bang = word.find('!');
        if (bang == word.npos || bang + 1 == word.size()) {
            result.push_back(std::move(word));
            continue;
        }
        changed = true;
        MarkedWords value = valueOfReference(MarkedText(word).substr(bang + 1));
        if (value.empty()) {
            result.clear();
            break;
        }
        value.front().insert(0, word, 0, bang);
        std::ranges::move(value, std::back_inserter(result));
    }
    words = std::move(result);
    return changed;
}

bool cp_histexpand(MarkedWords& words, const MarkedWords& command) {
    events.push_back({eventNumber - 1, command});
    const ScopeExit forget([] { events.pop_back(); });
    return cp_histexpand(words);
}

void cp_histadd(int number, const MarkedWords& words) {
    // The history length counts the events before the newest one.
    if (settings.history < 0) {
        printErr("Internal error: history list mangled\n");
    } else {
        while (std::ssize(events) > settings.history) events.pop_front();
    }
    events.push_back({number, words});
}

void com_history(const WordChain& args) {
    const bool reverse = !args.empty() && args.front() == "-r";
    const std::size_t countAt = reverse ? 1 : 0;
    const int lowest = countAt < args.size() ? eventNumber - 1 - txt_scanuint(args[countAt]) : 0;

    const auto print = [&](const HistoryEvent& event) {
        if (event.number >= lowest) printOut("%d\t%s\n", event.number, wlist_text(event.words));
    };
    if (reverse) {
        std::for_each(events.rbegin(), events.rend(), print);
    } else {
        std::ranges::for_each(events, print);
    }
}

}  // namespace zarel
