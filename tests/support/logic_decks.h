// Gate-level CMOS circuits for the transient, written as decks: logic whose settled outputs follow from its input
// words, so that a run of any size can be checked bit by bit.
//
//     const LogicDeck deck = multiplierDeck(8, 201, 77, {.models = mosfetCards(1)});
//     const DeckResult result = runDeck(deck.text);
//     EXPECT_EQ(wrongBits(deck, [&](const std::string& node) { return result.value("v(" + node + ")"); }), "");
//
// The gates are static CMOS: an inverter, NANDs and NORs of two to four inputs, and full adders of four kinds; and
// transmission gates, in XORs, multiplexers and the latches of master-slave flip-flops. Each input is a voltage source
// that rises from 0 to the supply over the style's rise time when its bit is 1 and stays at 0 when it is 0; the
// operating point is thus the circuit's state for words of zeros. The models are given as ".model" cards, which must
// name an n-channel model "nm" and a p-channel model "pm", so that one generator serves every MOSFET level.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zarel::test {

// What the full adders of a circuit are made of.
enum class AdderCell {
    Mirror,        // complex gates with stacks of up to three, each followed by an inverter
    Nand,          // nine two-input NANDs
    Nor,           // nine two-input NORs
    Transmission,  // two transmission-gate XORs for the sum, a transmission-gate multiplexer for the carry
};

// Where the transient of a circuit with a state, flip-flops, begins: at its operating point, whatever state that
// settles in; at the operating point with the state held by ".ic" cards; or with "uic" at those cards alone, every
// other node at 0 V, as every node of a circuit without a state is.
enum class Start { OperatingPoint, HeldState, InitialState };

struct LogicStyle {
    std::string models;  // ".model nm nmos ..." and ".model pm pmos ...", one card a line
    double vdd = 5;      // the supply and the high input level, V
    double rise = 1e-9;  // of each input and clock edge, s
    AdderCell adder = AdderCell::Mirror;
    Start start = Start::HeldState;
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

// The two outputs of each line j of an n to 2^n decoder, n from 2 to 4, at nodes yj and zj: an inverted n-input NAND
// of the input bits and an n-input NOR of their inverses, both 1 where j is the word.
LogicDeck decoderDeck(int n, std::uint64_t word, const LogicStyle& style);

// A chain of flip-flops q0, q1, ... that starts with the bits of `initial` (0 past its 63) and takes the bits of
// `data`, the lowest first, one at each rising edge of a clock; the outputs are the flip-flops after `clocks` edges,
// each one's data bit or the bit it started with. Without a held start only the flip-flops that have taken a data bit
// are outputs.
LogicDeck shiftRegisterDeck(int flops, std::uint64_t initial, std::uint64_t data, int clocks, const LogicStyle& style);

// A ripple counter of flip-flops, each clocked by the inverse of the one before, at nodes q0 (the lowest bit) and up:
// it counts the rising edges of a clock from `initial`, which its ".ic" cards hold, so a start at the operating point
// is refused.
LogicDeck counterDeck(int bits, std::uint64_t initial, int clocks, const LogicStyle& style);

// The ".model" cards of our own test process for MOSFET level 1 to 6, for a supply of 5 V; 4 and 5 are the two
// short-channel models. Without parasitics the cards give no overlap and no junction capacitances.
std::string mosfetCards(int level, bool parasitics = true);

// Names each output whose final voltage is not within a tenth of the supply of its bit's rail, with that voltage, as
// "p3 = 2.41 V (1 expected)"; the names are joined by "; ". Empty when every bit is right.
std::string wrongBits(const LogicDeck& deck, const std::function<double(const std::string& node)>& finalVoltage);

}  // namespace zarel::test
