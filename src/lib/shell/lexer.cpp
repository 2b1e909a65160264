/*
 * Turns a line of text into marked words. Given lines and typed lines both run through the Lexer,
 * which takes a character or a whole quoted part per step and gathers the current word until a
 * separator, an operator or the end pushes it on the list. For a typed line the loop around it
 * also looks for the completion keys and for the end of the input. Ends in a row are counted
 * across calls, and either a hint or the `quit` command answers them.
 */
#include "shell/lexer.h"

#include <utility>

#include "shell/command.h"
#include "shell/history.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/variables.h"
#include "util/streams.h"

namespace zarel {

namespace {

constexpr char commentCharacter = '*';
constexpr char controlV = 22;
constexpr char escape = 27;
constexpr int mostIgnoredEnds = 23;

// Builds words from characters.
class Lexer {
public:
    // Takes the next character off the text, or the whole quoted part that it opens.
    void step(std::string_view& text) {
        const char c = take(text);
        switch (c) {
            // The rest of the text is dropped; finish still pushes the word begun before the
            // newline.
            case '\n': text = {}; break;
            case ' ':
            case '\t': endWord(); break;
            case ',':
            case escape: separateOrKeep(c); break;
            case controlV: takeMarked(text); break;
            case '\'': takeSingleQuoted(text); break;
            case '"':
            case '`': takeQuoted(text, c); break;
            case '<':
            // After an unmarked "$" these two stay in the word: "$&x" is one word, while "a&x"
            // becomes "a", "&" and "x".
            case '&': word_.ends_with('$') ? keep(c) : addOwnWord(c); break;
            case '>':
            case ';': addOwnWord(c); break;
            default: keep(c);
        }
    }

    // Moves the words out, so it is to be called once, after the last step.
    MarkedWords finish() {
        endWord();
        return std::move(words_);
    }

private:
    // Reads the front without a test, so callers must make sure that the text is not empty.
    static char take(std::string_view& text) {
        const char c = text.front();
        text.remove_prefix(1);
        return c;
    }

    // Empty words are never pushed, so runs of blanks leave no gaps and '' alone makes no word.
    void endWord() {
        if (!word_.empty()) words_.push_back(std::exchange(word_, {}));
    }

    // The depth is not reset between words, and a blank ends a word even inside brackets: "v(1,
    // 2)" gives "v(1," and "2)".
    void keep(char c) {
        if (c == '(' || c == '[' || c == '{') ++depth_;
        if (c == ')' || c == ']' || c == '}') --depth_;
        word_ += plainChar(c);
    }

    // The comma goes into the word when a bracket is open or no word has begun: "a,b" gives two
    // words, "v(1,2)" one, and ",a" keeps its comma. A closing bracket too many takes the depth
    // below 0, where commas still separate.
    void separateOrKeep(char c) { depth_ <= 0 && !word_.empty() ? endWord() : keep(c); }

    void addOwnWord(char c) {
        endWord();
        words_.emplace_back(1, plainChar(c));
    }

    void takeMarked(std::string_view& text) {
        if (!text.empty()) word_ += quotedChar(take(text));
    }

    // The quotes themselves are dropped. Without a closing quote the rest of the text is taken.
    void takeSingleQuoted(std::string_view& text) {
        while (!text.empty() && text.front() != '\'') takeMarked(text);
        if (!text.empty()) take(text);
    }

    // Bypasses keep, so brackets between the quotes do not count towards the depth.
    void takeQuoted(std::string_view& text, char quote) {
        word_ += plainChar(quote);
        while (!text.empty()) {
            const char c = take(text);
            // The backslash is dropped. As c stays the backslash, a quote taken after it does not
            // end the loop: in "a\"b" the middle quote is marked and the last one closes.
            if (c == '\\') {
                takeMarked(text);
            } else if (c != '\n' && c != escape) {
                word_ += plainChar(c);
            }
            if (c == quote) return;
        }
    }

    MarkedWords words_;
    MarkedWord word_;
    int depth_ = 0;  // of parentheses, brackets and braces
};

// The prompt of a redisplay: one ">" for each open block, or else the variable `prompt` with the event number for "!".
void cp_printprompt(int openBlocks) {
    const std::string prompt =
        openBlocks > 0 ? std::string(openBlocks, '>') + ' ' : cp_getvar<std::string>("prompt").value_or("-> ");
    for (std::size_t at = 0; at < prompt.size(); ++at) {
        if (prompt[at] == '!') {
            printOut("%d", eventNumber);
            continue;
        }
        // A backslash gives way to the character after it, so "\!" prints "!" and not the event
        // number. One at the very end prints itself.
        if (prompt[at] == '\\' && at + 1 < prompt.size()) ++at;
        printOut("%c", prompt[at]);
    }
}

// The words of a typed line; none when a ctrl-D in it ends the input. Escape and ctrl-D are the keys that ask for
// completion. No completion is offered: the line is shown again, and its words start afresh.
std::optional<MarkedWords> lexEditedLine(std::string_view line, int openBlocks) {
    Lexer lexer;
    for (std::string_view rest = line; !rest.empty();) {
        const char c = rest.front();
        const std::string_view typed = line.substr(0, line.size() - rest.size());
        // While completion is on, ctrl-D ends the input only at the start of the line. One inside
        // quotes is not seen here, because step takes the whole quoted part at once.
        if (c == controlD && (runMode.noCompletion || typed.empty())) return std::nullopt;
        if (runMode.noCompletion || (c != controlD && c != escape)) {
            lexer.step(rest);
            continue;
        }
        // For an escape, two columns are wiped first; the return then lets the prompt overwrite
        // the line.
        printOut("%s\r", c == escape ? "\b\b  \b\b" : "");
        cp_printprompt(openBlocks);
        printOut("%s", typed);
        // Only what follows the key becomes words: "plot a", ctrl-D, "b" yields just "b".
        lexer = {};
        rest.remove_prefix(1);
    }
    return lexer.finish();
}

void handleEndOfInput(int earlierEnds) {
    // The counts 0 to 22 bring the hint, so the 24th end in a row quits even with `ignoreeof` set.
    if (!runMode.noCompletion && findVariable("ignoreeof") && earlierEnds < mostIgnoredEnds) {
        printTo(stdout, "Use \"quit\" to quit.\n");
        return;
    }
    printTo(stdout, "quit\n");
    // The command table must hold `quit`, since the record found is used at once.
    findCommand("quit")->handler({});
}

}  // namespace

MarkedWords lexGivenLine(std::string_view line) {
    // Only a "*" in the very first column counts; after a blank it is an ordinary character.
    if (!runMode.interactive && line.starts_with(commentCharacter)) return {};
    std::string text(line);
    for (char& c : text) {
        // Done before lexing, so the new "[" also opens a bracket and keeps later commas in the
        // word.
        if (c == escape) c = '[';
    }
    Lexer lexer;
    for (std::string_view rest = text; !rest.empty();) lexer.step(rest);
    return lexer.finish();
}

MarkedWords lexTypedLine(int openBlocks) {
    static int endsInARow = 0;
    const std::optional<std::string> line = readCommandLine(txt_format("Zarel %d -> ", eventNumber));
    // A blank line is a result without words, not a missing one, so it too sets the count back to
    // 0.
    if (std::optional<MarkedWords> words = line ? lexEditedLine(*line, openBlocks) : std::nullopt) {
        endsInARow = 0;
        return std::move(*words);
    }
    handleEndOfInput(endsInARow++);
    return {};
}

}  // namespace zarel
