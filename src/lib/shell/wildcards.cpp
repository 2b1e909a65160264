#include "shell/wildcards.h"

#include <optional>

#include "util/streams.h"

namespace zarel {

namespace {

bool inSet(std::string_view set, unsigned char c) {
    const bool negated = set.starts_with('^');
    if (negated) set.remove_prefix(1);
    if (set.starts_with('-')) set.remove_prefix(1);
    while (!set.empty()) {
        const std::size_t last = set.size() > 2 && set[1] == '-' ? 2 : 0;
        if (static_cast<unsigned char>(set[0]) <= c && c <= static_cast<unsigned char>(set[last])) return !negated;
        set.remove_prefix(last + 1);
    }
    return negated;
}

// Takes one item other than "*" off the pattern and tells whether the character fits it; none for an unclosed set.
std::optional<bool> takeItem(std::string_view& pattern, char c) {
    const char item = pattern.front();
    pattern.remove_prefix(1);
    if (item != '[') return item == '?' || item == c;

    const std::string_view set = pattern.substr(0, pattern.find(']'));
    if (set.size() == pattern.size()) return std::nullopt;
    pattern.remove_prefix(set.size() + 1);
    return inSet(set, c);
}

}  // namespace

// After a mismatch only the latest "*" need take one more character: whatever an earlier one could take, it can too.
bool cp_patmatch(std::string_view pattern, std::string_view text) {
    if (text.starts_with('.') && (pattern.starts_with('?') || pattern.starts_with('*'))) return false;

    std::string_view patternAfterStar;
    std::string_view textAfterStar;
    while (!text.empty()) {
        if (pattern.starts_with('*')) {
            pattern.remove_prefix(1);
            if (pattern.empty()) return true;
            patternAfterStar = pattern;
            textAfterStar = text;
            continue;
        }
        const std::optional<bool> fits = pattern.empty() ? false : takeItem(pattern, text.front());
        if (!fits) {
            printErr("Error: missing ].\n");
            return false;
        }
        if (*fits) {
            text.remove_prefix(1);
        } else if (textAfterStar.empty()) {
            return false;
        } else {
            textAfterStar.remove_prefix(1);
            pattern = patternAfterStar;
            text = textAfterStar;
        }
    }
    return pattern.empty() || pattern == "*";
}

}  // namespace zarel
