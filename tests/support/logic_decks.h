// Gate-level CMOS circuits for the transient, written as decks: logic whose settled outputs follow from its input
// words, so that a run of any size can be checked bit by bit.
//
//     const LogicDeck deck = multiplierDeck(8, 201, 77, {.models = mosfetCards(1)});
//     const DeckResult result = runDeck(deck.text);
//     EXPECT_EQ(wrongBits(deck, [&](const std::string& node) { return result.value("v(" + node + ")"); }), "");
//
// The gates are static CMOS: an inverter, two-input NAND and NOR, and a mirror full adder. Each input is a voltage
// source that rises from 0 to the supply over the first nanosecond when its bit is 1 and stays at 0 when it is 0; the
// operating point is thus the circuit's state for words of zeros. The models are given as ".model" cards, which must
// name an n-channel model "nm" and a p-channel model "pm", so that one generator serves every MOSFET level.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zarel::test {

struct LogicStyle {
    std::string models;        // ".model nm nmos ..." and ".model pm pmos ...", one card a line
    double vdd = 5;            // the supply and the high input level, V
    double step = 0.2e-9;      // the ".tran" step, s
    double stop = 0;           // the ".tran" stop, s; 0 leaves time for the deepest path to settle
    std::string options;       // the words of an ".options" card, or empty for none
    bool saveOutputs = false;  // ".save" cards of the outputs, for runs of the program that should keep only those
};

struct LogicDeck {
    std::string text;                  // from the title to ".end"
    std::vector<std::string> outputs;  // node names, the lowest bit first
    std::vector<bool> bits;            // what each output settles to
    int transistors = 0;
    double vdd = 5;  // V
};

// An n by n array multiplier of a and b: the product's 2n bits at nodes p0 to p(2n-1). Rows of ripple-carry adders
// add the shifted partial products, so the deepest path runs through about 2n full adders.
LogicDeck multiplierDeck(int n, std::uint64_t a, std::uint64_t b, const LogicStyle& style);

// The bits of a word, the lowest first.
using Bits = std::vector<bool>;

// An n-bit ripple-carry adder of a and b: the sum's n + 1 bits at nodes s0 to sn.
LogicDeck adderDeck(int n, std::uint64_t a, std::uint64_t b, const LogicStyle& style);

// The same for words of any width, which a and b give bit by bit; both have the same width n.
LogicDeck adderDeck(const Bits& a, const Bits& b, const LogicStyle& style);

// A word of n bits drawn from a seed, the same on every machine.
Bits drawnWord(int n, std::uint64_t seed);

// A chain of inverters, each driving the next, whose input "in" rises at the start; its output is node "y".
LogicDeck inverterChainDeck(int inverters, const LogicStyle& style);

// A ring of an odd number of inverting stages, the first a NAND whose enable input rises over the first nanosecond:
// the ring rests until then and oscillates after. Its nodes are r0 to r(inverters-1); it has no settled bits, and its
// outputs name r0.
LogicDeck ringOscillatorDeck(int inverters, const LogicStyle& style);

// The ".model" cards of our own test process for MOSFET level 1 to 6, for a supply of 5 V; 4 and 5 are the two
// short-channel models.
std::string mosfetCards(int level);

// Names each output whose final voltage is not within a tenth of the supply of its bit's rail, with that voltage, as
// "p3 = 2.41 V (1 expected)"; the names are joined by "; ". Empty when every bit is right.
std::string wrongBits(const LogicDeck& deck, const std::function<double(const std::string& node)>& finalVoltage);

}  // namespace zarel::test
