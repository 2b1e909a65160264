/*
 * Replaces the command word of each command in a line by the words of its alias, and keeps the
 * table of aliases for the commands that list, define and remove them. cp_aliassubst cuts the line
 * at ";" and expands each piece by itself, repeating until the first word is no longer an alias.
 * An empty result signals an error all the way up.
 */
#include "shell/aliases.h"

#include <algorithm>

#include "shell/history.h"
#include "shell/keywords.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {

namespace {

constexpr int mostExpansions = 20;

// Each name here is also a keyword of class Aliases. Change both together through cp_aliasdefine
// and cp_aliasremove, since the listing in com_alias takes names from the keywords and looks them
// up with at().
NameMap<WordChain> aliases;

// One command with its aliases expanded; no words after an error.
MarkedWords cp_aliasexpand(MarkedWords command) {
    MarkedWords referent = command;  // what history references in the next body refer to
    for (int expansions = 0;; ++expansions) {
        // A copy, because `command` is replaced before the comparison at the end of the loop.
        const MarkedWord name = command.front();
        if (name.starts_with('\\')) {
            command.front().erase(0, 1);
            return command;
        }

        // A quoted character hides an alias, as a backslash does.
        const WordChain* body = findAlias(word_unmark(name));
        if (!body || !std::ranges::all_of(name, syntaxOf)) return command;
        // With "a" standing for "b" and "b" for "a", twenty replacements are made and the next one
        // is refused.
        if (expansions == mostExpansions) {
            printErr("Error: alias loop.\n");
            return {};
        }

        MarkedWords expansion = plainWords(*body);
        if (cp_histexpand(expansion, referent)) {
            referent = expansion;
        } else {
            // The body did not place the arguments through history references, so they follow it:
            // with "ll" for "ls -l", "ll src" becomes "ls -l src".
            expansion.insert(expansion.end(), command.begin() + 1, command.end());
        }
        command = std::move(expansion);
        // An alias that starts with its own name, such as "ls" for "ls -F", is expanded once and
        // is no loop.
        if (command.empty() || command.front() == name) return command;
    }
}

void cp_aliasremove(const std::string& name) {
    aliases.erase(name);
    cp_kwremove(KeywordClass::Aliases, name);
}

}  // namespace

MarkedWords cp_aliassubst(const MarkedWords& line) {
    MarkedWords result;
    for (auto start = line.begin(); start != line.end();) {
        if (*start == u";") {
            result.push_back(*start++);
            continue;
        }
        const auto end = std::find(start, line.end(), u";");
        MarkedWords command = cp_aliasexpand({start, end});
        // Each piece goes in with at least one word, so an empty one means failure and cancels the
        // whole line, including pieces already expanded.
        if (command.empty()) return {};
        std::ranges::move(command, std::back_inserter(result));
        start = end;
    }
    return result;
}

void cp_aliasdefine(const std::string& name, WordChain body) {
    aliases[name] = std::move(body);
    cp_addkword(KeywordClass::Aliases, name);
}

const WordChain* findAlias(std::string_view name) {
    const auto found = aliases.find(name);
    return found == aliases.end() ? nullptr : &found->second;
}

void com_alias(const WordChain& args) {
    if (args.empty()) {
        for (const std::string& name : cp_kwwords(KeywordClass::Aliases)) {
            printOut("%s\t%s\n", name, wlist_join(aliases.at(name)));
        }
    } else if (args.size() > 1) {
        cp_aliasdefine(args.front(), {args.begin() + 1, args.end()});
    } else if (const WordChain* body = findAlias(args.front())) {
        printOut("%s\n", wlist_join(*body));
    }
}

void com_unalias(const WordChain& args) {
    // Needs at least one argument. "*" has its special meaning only in first place.
    std::ranges::for_each(args.front() == "*" ? cp_kwwords(KeywordClass::Aliases) : args, cp_aliasremove);
}

}  // namespace zarel
