/*
 * Takes a line through its stages: lexer, history substitution, alias substitution, each fed by
 * the one before. Typed lines also get an event number and a place in the history, which given
 * lines do not. The plain-word routines at the end run the same stages and then strip the marks.
 */
#include "shell/parse.h"

#include "shell/aliases.h"
#include "shell/history.h"
#include "shell/lexer.h"
#include "shell/line.h"
#include "shell/substitution.h"
#include "util/streams.h"

namespace zarel {

namespace {

MarkedWords substituteHistory(MarkedWords words) {
    traceWords("Initial parse", words);
    const bool changed = cp_histexpand(words);
    // An empty list has no front, so this must come before the test of the first word.
    if (words.empty()) return words;
    traceWords("After history substitution", words);
    if (changed) printTo(stdout, "%s\n", wlist_text(words));
    if (words.front().empty()) words.clear();
    return words;
}

MarkedWords substituteAliases(const MarkedWords& line) {
    if (line.empty()) return line;
    MarkedWords words = cp_aliassubst(line);
    traceWords("After alias substitution", words);
    traceWords("Returning ", words);
    return words;
}

}  // namespace

MarkedWords parseGivenLine(std::string_view line) {
    return substituteAliases(substituteHistory(lexGivenLine(line)));
}

MarkedWords parseTypedLine(int openBlocks) {
    MarkedWords words = lexTypedLine(openBlocks);
    // Counted up only after the lexer is done, because its prompt shows the number of the line
    // being typed.
    const int number = eventNumber++;
    words = substituteHistory(std::move(words));
    // Stored before alias substitution, so the history keeps the alias and not what it stands for.
    if (!words.empty()) cp_histadd(number, words);
    words = substituteAliases(words);
    if (words.empty()) --eventNumber;  // a line that comes to nothing does not count
    return words;
}

WordChain cp_readwords(std::string_view line) {
    return wlist_unmark(lexGivenLine(line));
}

WordChain cp_parseline(std::string_view line) {
    return wlist_unmark(parseGivenLine(line));
}

WordChain cp_expandline(const WordChain& words) {
    // Runs from the inside out: variables, then backquotes, then braces, so a backquoted command
    // sees its variables already replaced.
    return wlist_unmark(cp_globwords(cp_backquotesubst(cp_dollarsubst(plainWords(words)))));
}

}  // namespace zarel
