#include "shell/evaluate.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "shell/blocks.h"
#include "shell/dispatch.h"
#include "shell/host.h"
#include "shell/keywords.h"
#include "shell/parse.h"
#include "shell/settings.h"
#include "shell/substitution.h"
#include "shell/variables.h"
#include "util/interrupt.h"
#include "util/streams.h"

namespace zarel {

namespace {

constexpr std::size_t mostLevels = 256;

// The user's own lines, then one level for each open file. A level keeps its address while others come and go.
std::deque<Script> levels(1);

// How a block ended.
struct Outcome {
    enum Kind { Normal, Break, Continue, Goto };

    Kind kind = Normal;
    std::int64_t loops = 0;  // still to be left
    std::string label;
};

Outcome doblock(ControlBlock& block);

// A missing condition, and one that cannot be substituted or evaluated, is false.
bool ft_truth(const MarkedWords& condition) {
    const WordChain words = wlist_unmark(cp_backquotesubst(cp_dollarsubst(condition)));
    return !words.empty() && shellHost().truth(words);
}

ControlBlocks::iterator cp_labelsearch(std::string_view name, ControlBlocks& blocks) {
    return std::ranges::find_if(blocks, [&](const ControlBlock& block) {
        return block.type == BlockType::Label && word_unmark(block.words.front()) == name;
    });
}

// Runs the blocks from `next` on, and follows each goto whose label is among them. `next` is left after the last
// block that ran.
Outcome runFrom(ControlBlocks::iterator& next, ControlBlocks& blocks) {
    while (next != blocks.end()) {
        Outcome outcome = doblock(*next++);
        if (outcome.kind == Outcome::Normal) continue;
        if (outcome.kind != Outcome::Goto) return outcome;
        next = cp_labelsearch(outcome.label, blocks);
        if (next == blocks.end()) return outcome;
    }
    return {};
}

Outcome runBody(ControlBlocks& body) {
    auto next = body.begin();
    return runFrom(next, body);
}

template <class Test>
Outcome runLoop(ControlBlocks& body, Test beginPass) {
    while (beginPass()) {
        throwIfInterrupted();
        Outcome outcome = runBody(body);
        if (outcome.kind == Outcome::Normal) continue;
        if (outcome.kind == Outcome::Goto || --outcome.loops > 0) return outcome;
        if (outcome.kind == Outcome::Break) break;
    }
    return {};
}

Outcome runForeach(ControlBlock& block) {
    const WordChain values = substituteOperands(block.words);
    return runLoop(block.body, [&, next = values.begin()]() mutable {
        if (next == values.end()) return false;
        cp_vset(block.variable, *next++);
        return true;
    });
}

Outcome leaveLoops(Outcome::Kind kind, std::string_view keyword, std::int64_t loops) {
    if (loops >= 1) return {kind, loops};
    printErr("Warning: %s %d a no-op\n", keyword, loops);
    return {};
}

Outcome jumpTo(const MarkedWords& target) {
    const WordChain words = substituteOperands(target);
    return {.kind = Outcome::Goto, .label = words.empty() ? wlist_text(target) : words.front()};
}

Outcome doblock(ControlBlock& block) {
    throwIfInterrupted();
    switch (block.type) {
        case BlockType::Unfilled: reportUnfilledBlock(); break;
        case BlockType::Statement: docommand(block.words); break;
        case BlockType::Label: break;
        case BlockType::If: return runBody(ft_truth(block.words) ? block.body : block.elseBody);
        case BlockType::While: return runLoop(block.body, [&] { return ft_truth(block.words); });
        case BlockType::DoWhile:
            return runLoop(block.body, [&, first = true]() mutable {
                return std::exchange(first, false) || ft_truth(block.words);
            });
        case BlockType::Repeat:
            // The passes are the block's own: a repeat inside a loop makes them in the loop's first pass only.
            return runLoop(block.body, [&] {
                if (block.count == forEver) return true;
                if (block.count == 0) return false;
                --block.count;
                return true;
            });
        case BlockType::Foreach: return runForeach(block);
        case BlockType::Break: return leaveLoops(Outcome::Break, "break", block.count);
        case BlockType::Continue: return leaveLoops(Outcome::Continue, "continue", block.count);
        case BlockType::Goto: return jumpTo(block.words);
    }
    return {};
}

// Runs the newest top-level block, and after a goto everything from its label on.
void runTopLevel(ControlBlocks& blocks) {
    for (auto next = blocks.end() - 1; next != blocks.end();) {
        const Outcome outcome = runFrom(next, blocks);
        if (outcome.kind == Outcome::Goto) {
            printErr("Error: label %s not found\n", outcome.label);
        } else if (outcome.kind != Outcome::Normal) {
            const std::string_view keyword = outcome.kind == Outcome::Break ? "break" : "continue";
            printErr("Error: %s not in loop or too many %s levels given\n", keyword, keyword);
        }
    }
}

void traceRequest(std::string_view line) {
    if (settings.debug.cshpar) printErr("calling getcommand %s\n", line);
}

void evaluate(MarkedWords line) {
    if (settings.debug.cshpar) printTo(stdout, "getcommand %s\n", wlist_text(line));
    Script& script = levels.back();
    if (!line.empty() && script.add(std::move(line))) runTopLevel(script.blocks());
}

void warnOfOpenBlocks() {
    if (levels.back().openBlocks() > 0) printErr("Warning: EOF before block terminated\n");
}

}  // namespace

void cp_evloop(std::string_view line) {
    traceRequest(line);
    evaluate(parseGivenLine(line));
}

void cp_evloop() {
    for (;;) {
        traceRequest("");
        evaluate(parseTypedLine(levels.back().openBlocks()));
    }
}

ControlLevel::ControlLevel() {
    if (settings.debug.cshpar) printErr("push: stackp: %d -> %d\n", levels.size() - 1, levels.size());
    if (levels.size() == mostLevels) {
        printErr("Error: stack overflow -- max depth = %d\n", mostLevels);
        runMode.failed = true;
        throw ControlOverflow{};
    }
    levels.emplace_back();
}

ControlLevel::~ControlLevel() {
    warnOfOpenBlocks();
    levels.pop_back();
    if (settings.debug.cshpar) printErr("pop: stackp: %d -> %d\n", levels.size(), levels.size() - 1);
}

void cp_ctlreset() {
    warnOfOpenBlocks();
    levels.front() = {};
    cp_kwswapclass(KeywordClass::Labels, {});
}

void com_cdump(const WordChain&) {
    for (const ControlBlock& block : levels.back().blocks()) cp_dumpblock(block);
}

}  // namespace zarel
