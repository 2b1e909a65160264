// The control structures of scripts, and how lines are gathered into them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/marked.h"

namespace zarel {

enum class BlockType { Unfilled, Statement, While, DoWhile, If, Foreach, Break, Continue, Label, Goto, Repeat };

inline constexpr std::int64_t forEver = -1;

struct ControlBlock {
    BlockType type = BlockType::Unfilled;  // stays so when its line was in error
    MarkedWords words;                     // a statement, a condition, the values of foreach, or a label
    std::string variable;                  // of foreach
    std::int64_t count = 0;                // the passes left to repeat; the loops that break and continue leave
    std::vector<ControlBlock> body;
    std::vector<ControlBlock> elseBody;
};

using ControlBlocks = std::vector<ControlBlock>;

// The blocks of one file, or of the user's own lines. They stay after they have run, so that goto can reach them.
class Script {
public:
    // Takes the words of the next line. True when they complete a top-level block, which is then the last one.
    bool add(MarkedWords line);

    ControlBlocks& blocks() { return blocks_; }
    const ControlBlocks& blocks() const { return blocks_; }
    int openBlocks() const { return static_cast<int>(open_.size()); }

private:
    struct OpenBlock {
        ControlBlock block;
        bool inElse = false;
    };

    bool append(ControlBlock block);
    bool close();
    bool beginElse();
    bool reject(std::string_view message);

    ControlBlocks blocks_;
    std::vector<OpenBlock> open_;  // the innermost last
};

// The words of foreach, goto and repeat after brace, backquote and variable substitution, in this order.
WordChain substituteOperands(const MarkedWords& words);

// Prints a block as script text.
void cp_dumpblock(const ControlBlock& block, int indent = 0);

// What an unfilled block does when it runs.
void reportUnfilledBlock();

}  // namespace zarel
