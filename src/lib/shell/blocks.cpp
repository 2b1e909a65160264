/*
 * Gathers script lines into a tree of control blocks and prints such a tree as text. Script::add
 * looks at the first word of a line: a keyword with a body opens a block on a stack, "end" closes
 * the innermost, and everything else becomes a finished block at once. Finished blocks go into the
 * innermost open block, or to the top level when none is open. Faulty lines are reported and
 * mostly leave some block behind, so that the nesting still matches the script.
 */
#include "shell/blocks.h"

#include <algorithm>
#include <array>

#include "shell/keywords.h"
#include "shell/numparse.h"
#include "shell/substitution.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {

namespace {

struct Keyword {
    std::string_view name;
    BlockType type;
    // Decides whether Script::add keeps the block open until its "end" or files it at once.
    bool hasBody;
};

// Searched by name when lines are read and by type when blocks are printed, so both must be
// unique. A type that is missing here, other than Statement, prints as "(unfilled)".
constexpr std::array keywords{
    Keyword{"while", BlockType::While, true},
    Keyword{"dowhile", BlockType::DoWhile, true},
    Keyword{"if", BlockType::If, true},
    Keyword{"foreach", BlockType::Foreach, true},
    Keyword{"repeat", BlockType::Repeat, true},
    Keyword{"break", BlockType::Break, false},
    Keyword{"continue", BlockType::Continue, false},
    Keyword{"label", BlockType::Label, false},
    Keyword{"goto", BlockType::Goto, false},
};

// A fault in the structure of a script is shown to the user even while errors are redirected.
void reportSyntaxError(std::string_view message) {
    // Pending output goes out first, so that the message appears after the text that preceded it.
    std::fflush(stdout);
    printTo(stderr, "Error: %s.\n", message);
}

std::int64_t repeatCount(const MarkedWords& operands) {
    // Below the largest std::int64_t, about 9.2e18, so the conversion of a clamped count is always
    // defined.
    constexpr double mostPasses = 1e18;
    if (operands.empty()) return forEver;
    // This happens while the line is gathered, so a variable in the operand counts with the value
    // it has then, not when the block runs.
    const WordChain words = substituteOperands(operands);
    // When substitution leaves nothing, the word as written is used, so there is still something
    // to name in the message.
    const std::string word = words.empty() ? word_unmark(operands.front()) : words.front();
    const std::optional<double> count = leadingNumber(word);
    // Fractions are cut off: 2.7 gives 2 passes.
    if (count && *count >= 0) return static_cast<std::int64_t>(std::min(*count, mostPasses));
    if (count) {
        printErr("Error: can't repeat a negative number of times\n");
    } else {
        printErr("Error: bad repeat argument %s\n", word);
    }
    // Zero passes, as opposed to forEver, which only a missing operand gives.
    return 0;
}

ControlBlock foreachBlock(const MarkedWords& operands) {
    if (operands.empty()) {
        reportSyntaxError("missing foreach variable");
        // Still a foreach, with an empty variable; its lines are gathered up to "end" as usual.
        return {.type = BlockType::Foreach};
    }
    return {.type = BlockType::Foreach,
            .words = cp_globwords({operands.begin() + 1, operands.end()}),
            .variable = word_unmark(operands.front())};
}

// label and goto.
ControlBlock jumpBlock(const Keyword& keyword, const MarkedWords& operands) {
    if (operands.empty()) {
        reportSyntaxError("missing label");
        // An unfilled block takes the place of the line, since a jump without a label has nothing
        // to keep.
        return {};
    }
    if (operands.size() > 1) printErr("Warning: ignored extra junk after %s.\n", keyword.name);
    if (keyword.type == BlockType::Label) cp_addkword(KeywordClass::Labels, word_unmark(operands.front()));
    return {.type = keyword.type, .words = {operands.front()}};
}

// break and continue.
ControlBlock exitBlock(const Keyword& keyword, const MarkedWords& operands) {
    // "break" alone leaves one loop, "break 2" leaves two.
    const int levels = operands.empty() ? 1 : txt_scanuint(word_unmark(operands.front()));
    if (operands.size() > 1) printErr("Warning: ignored extra junk after %s %d.\n", keyword.name, levels);
    return {.type = keyword.type, .count = levels};
}

ControlBlock keywordBlock(const Keyword& keyword, MarkedWords operands) {
    switch (keyword.type) {
        case BlockType::Repeat: return {.type = keyword.type, .count = repeatCount(operands)};
        case BlockType::Foreach: return foreachBlock(operands);
        case BlockType::Label:
        case BlockType::Goto: return jumpBlock(keyword, operands);
        case BlockType::Break:
        case BlockType::Continue: return exitBlock(keyword, operands);
        default:
            // The block keeps its type although the condition is empty, so the "end" that belongs
            // to it does not close an outer block.
            if (operands.empty()) reportSyntaxError(txt_format("missing %s condition", keyword.name));
            return {.type = keyword.type, .words = std::move(operands)};
    }
}

// What follows the keyword in the first line of a block.
std::string operandText(const ControlBlock& block) {
    switch (block.type) {
        case BlockType::Foreach: return txt_format(" %s %s", block.variable, wlist_text(block.words));
        case BlockType::Repeat: return block.count == forEver ? " " : txt_format(" %d", block.count);
        case BlockType::Break:
        // A count of 1 is the default and is left out, so "break 1" prints as "break".
        case BlockType::Continue: return block.count == 1 ? "" : txt_format(" %d", block.count);
        default: return ' ' + wlist_text(block.words);
    }
}

}  // namespace

bool Script::add(MarkedWords line) {
    // The line must have at least one word.
    if (line.front() == u"end") return close();
    if (line.front() == u"else") return beginElse();

    const auto keyword = std::ranges::find_if(
        keywords, [&](const Keyword& entry) { return std::ranges::equal(entry.name, line.front(), {}, plainChar); });
    if (keyword == keywords.end()) return append({.type = BlockType::Statement, .words = std::move(line)});

    // From here on `line` holds only the operands.
    line.erase(line.begin());
    ControlBlock block = keywordBlock(*keyword, std::move(line));
    if (!keyword->hasBody) return append(std::move(block));
    open_.push_back({std::move(block)});
    return false;
}

bool Script::append(ControlBlock block) {
    if (open_.empty()) {
        // This can move the top-level blocks in memory, so references to them do not survive the
        // addition of another.
        blocks_.push_back(std::move(block));
        return true;
    }
    OpenBlock& parent = open_.back();
    (parent.inElse ? parent.block.elseBody : parent.block.body).push_back(std::move(block));
    return false;
}

bool Script::close() {
    if (open_.empty()) return reject("no block to end");
    ControlBlock block = std::move(open_.back().block);
    // The entry must go before append runs, or the block would be filed inside its own emptied
    // entry. For an "if" inside a "while", the first "end" moves the "if" into the body of the
    // "while" and returns false; the second completes the "while" and returns true.
    open_.pop_back();
    return append(std::move(block));
}

bool Script::beginElse() {
    // Only the innermost block counts, and it takes one "else"; a "while" still open inside an
    // "if" makes the line an error.
    if (open_.empty() || open_.back().block.type != BlockType::If || open_.back().inElse) {
        return reject("misplaced else");
    }
    open_.back().inElse = true;
    return false;
}

// The line leaves an unfilled block in its place, which warns when it runs.
bool Script::reject(std::string_view message) {
    reportSyntaxError(message);
    // Outside any block this returns true, so the caller is given the unfilled block as a
    // completed one.
    return append({});
}

WordChain substituteOperands(const MarkedWords& words) {
    return wlist_unmark(cp_dollarsubst(cp_backquotesubst(cp_globwords(words))));
}

void cp_dumpblock(const ControlBlock& block, int indent) {
    constexpr int bodyIndent = 8;
    const std::string margin(indent, ' ');
    const auto keyword = std::ranges::find(keywords, block.type, &Keyword::type);
    // Statements and unfilled blocks have no keyword entry and end here.
    if (keyword == keywords.end()) {
        printOut("%s%s\n", margin, block.type == BlockType::Statement ? wlist_text(block.words) : "(unfilled)");
        return;
    }
    printOut("%s%s%s\n", margin, keyword->name, operandText(block));
    if (!keyword->hasBody) return;
    for (const ControlBlock& inner : block.body) cp_dumpblock(inner, indent + bodyIndent);
    printOut("%send\n", margin);
}

void reportUnfilledBlock() {
    printErr("Warning: ignoring previous error\n");
}

}  // namespace zarel
