// The words that can complete an argument, in classes. The classes of devices and nodes are also the sorted name
// lists of the current circuit, which the shell's host gives.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "shell/words.h"

namespace zarel {

// Bit k of a command's argument classes selects class k. File names have no tree.
enum class KeywordClass {
    Files = 0,
    Aliases = 1,
    Circuits = 2,
    Commands = 3,
    Breakpoints = 4,
    Devices = 5,
    Listings = 6,
    Nodes = 7,
    Plots = 8,
    PlotKeywords = 9,
    Resources = 10,
    StopKeywords = 11,
    Functions = 12,
    Variables = 13,
    Vectors = 14,
    Labels = 15,
    VectorTypes = 16,
};

using KeywordTree = std::set<std::string, std::less<>>;

void cp_addkword(KeywordClass kind, std::string_view name);
void cp_kwremove(KeywordClass kind, std::string_view name);

// Installs another tree for the class and returns the one it held.
KeywordTree cp_kwswapclass(KeywordClass kind, KeywordTree tree);

// The keywords of the class in byte order.
WordChain cp_kwwords(KeywordClass kind);

// Adds the command names and the keywords that never change.
void addFixedKeywords();

}  // namespace zarel
