#include "support/logic_decks.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <utility>

#include "util/format.h"

namespace zarel::test {
namespace {

// The gates, with their transistor counts. Series stacks are widened so that each gate drives about as strongly as the
// inverter; the p-channel devices are twice as wide as the n-channel ones for their lower mobility.
constexpr const char* gateCards =
    ".subckt inv a y vdd\n"
    "mp y a vdd vdd pm w=4u l=1u\n"
    "mn y a 0 0 nm w=2u l=1u\n"
    ".ends\n"
    ".subckt nand2 a b y vdd\n"
    "mp1 y a vdd vdd pm w=4u l=1u\n"
    "mp2 y b vdd vdd pm w=4u l=1u\n"
    "mn1 y a m 0 nm w=4u l=1u\n"
    "mn2 m b 0 0 nm w=4u l=1u\n"
    ".ends\n"
    ".subckt nor2 a b y vdd\n"
    "mp1 m a vdd vdd pm w=8u l=1u\n"
    "mp2 y b m vdd pm w=8u l=1u\n"
    "mn1 y a 0 0 nm w=2u l=1u\n"
    "mn2 y b 0 0 nm w=2u l=1u\n"
    ".ends\n"
    // A mirror adder: the inverted carry cb = not(ab + c(a + b)) and the inverted sum sb = not(abc + cb(a + b + c)),
    // each with a pull-up of the same shape as its pull-down, then an inverter on each.
    ".subckt fa a b c s co vdd\n"
    "mn1 cb a n1 0 nm w=4u l=1u\n"
    "mn2 n1 b 0 0 nm w=4u l=1u\n"
    "mn3 cb c n2 0 nm w=4u l=1u\n"
    "mn4 n2 a 0 0 nm w=4u l=1u\n"
    "mn5 n2 b 0 0 nm w=4u l=1u\n"
    "mp1 cb a p1 vdd pm w=8u l=1u\n"
    "mp2 p1 b vdd vdd pm w=8u l=1u\n"
    "mp3 cb c p2 vdd pm w=8u l=1u\n"
    "mp4 p2 a vdd vdd pm w=8u l=1u\n"
    "mp5 p2 b vdd vdd pm w=8u l=1u\n"
    "mn6 sb a n3 0 nm w=6u l=1u\n"
    "mn7 n3 b n4 0 nm w=6u l=1u\n"
    "mn8 n4 c 0 0 nm w=6u l=1u\n"
    "mn9 sb cb n5 0 nm w=4u l=1u\n"
    "mn10 n5 a 0 0 nm w=4u l=1u\n"
    "mn11 n5 b 0 0 nm w=4u l=1u\n"
    "mn12 n5 c 0 0 nm w=4u l=1u\n"
    "mp6 sb a p3 vdd pm w=12u l=1u\n"
    "mp7 p3 b p4 vdd pm w=12u l=1u\n"
    "mp8 p4 c vdd vdd pm w=12u l=1u\n"
    "mp9 sb cb p5 vdd pm w=8u l=1u\n"
    "mp10 p5 a vdd vdd pm w=8u l=1u\n"
    "mp11 p5 b vdd vdd pm w=8u l=1u\n"
    "mp12 p5 c vdd vdd pm w=8u l=1u\n"
    "xs sb s vdd inv\n"
    "xc cb co vdd inv\n"
    ".ends\n"
    // Stacks of three and four.
    ".subckt nand3 a b c y vdd\n"
    "mp1 y a vdd vdd pm w=4u l=1u\n"
    "mp2 y b vdd vdd pm w=4u l=1u\n"
    "mp3 y c vdd vdd pm w=4u l=1u\n"
    "mn1 y a m1 0 nm w=6u l=1u\n"
    "mn2 m1 b m2 0 nm w=6u l=1u\n"
    "mn3 m2 c 0 0 nm w=6u l=1u\n"
    ".ends\n"
    ".subckt nand4 a b c d y vdd\n"
    "mp1 y a vdd vdd pm w=4u l=1u\n"
    "mp2 y b vdd vdd pm w=4u l=1u\n"
    "mp3 y c vdd vdd pm w=4u l=1u\n"
    "mp4 y d vdd vdd pm w=4u l=1u\n"
    "mn1 y a m1 0 nm w=8u l=1u\n"
    "mn2 m1 b m2 0 nm w=8u l=1u\n"
    "mn3 m2 c m3 0 nm w=8u l=1u\n"
    "mn4 m3 d 0 0 nm w=8u l=1u\n"
    ".ends\n"
    ".subckt nor3 a b c y vdd\n"
    "mp1 m1 a vdd vdd pm w=12u l=1u\n"
    "mp2 m2 b m1 vdd pm w=12u l=1u\n"
    "mp3 y c m2 vdd pm w=12u l=1u\n"
    "mn1 y a 0 0 nm w=2u l=1u\n"
    "mn2 y b 0 0 nm w=2u l=1u\n"
    "mn3 y c 0 0 nm w=2u l=1u\n"
    ".ends\n"
    ".subckt nor4 a b c d y vdd\n"
    "mp1 m1 a vdd vdd pm w=16u l=1u\n"
    "mp2 m2 b m1 vdd pm w=16u l=1u\n"
    "mp3 m3 c m2 vdd pm w=16u l=1u\n"
    "mp4 y d m3 vdd pm w=16u l=1u\n"
    "mn1 y a 0 0 nm w=2u l=1u\n"
    "mn2 y b 0 0 nm w=2u l=1u\n"
    "mn3 y c 0 0 nm w=2u l=1u\n"
    "mn4 y d 0 0 nm w=2u l=1u\n"
    ".ends\n"
    // A transmission gate from a to y, on while n is high and p low; an XOR that passes b or its inverse as a is 0
    // or 1; and a multiplexer y = s ? b : a.
    ".subckt tg a y n p vdd\n"
    "mn y n a 0 nm w=2u l=1u\n"
    "mp y p a vdd pm w=4u l=1u\n"
    ".ends\n"
    ".subckt xor2 a b y vdd\n"
    "xa a an vdd inv\n"
    "xb b bn vdd inv\n"
    "x1 b y an a vdd tg\n"
    "x2 bn y a an vdd tg\n"
    ".ends\n"
    ".subckt mux2 a b s y vdd\n"
    "xs s sn vdd inv\n"
    "x1 a y sn s vdd tg\n"
    "x2 b y s sn vdd tg\n"
    ".ends\n"
    // The sum by two XORs, the carry co = x ? c : a by a multiplexer, restored by two inverters.
    ".subckt tgfa a b c s co vdd\n"
    "x1 a b x vdd xor2\n"
    "x2 x c s vdd xor2\n"
    "x3 a c x m vdd mux2\n"
    "x4 m mn vdd inv\n"
    "x5 mn co vdd inv\n"
    ".ends\n"
    // A flip-flop that takes d at the rising edge of clk: a master latch open while clk is low, then a slave open
    // while it is high, each closed by a transmission gate round its inverters.
    ".subckt dff d clk q qb vdd\n"
    "xc clk ck vdd inv\n"
    "x1 d m ck clk vdd tg\n"
    "xm m mb vdd inv\n"
    "xf mb mf vdd inv\n"
    "x2 mf m clk ck vdd tg\n"
    "x3 mb s clk ck vdd tg\n"
    "xs s q vdd inv\n"
    "xq q qb vdd inv\n"
    "x4 qb s ck clk vdd tg\n"
    ".ends\n";

// A full adder of nine two-input gates of one kind: from NANDs x = a xor b, s = x xor c and co = ab + xc. Sum and
// carry are self-dual, so the same net of NORs gives them too.
std::string nineGateAdder(const char* name, const char* gate) {
    std::string card = txt_format(".subckt %s a b c s co vdd\n", name);
    constexpr const char* gates[] = {"a b n1",  "a n1 n2", "b n1 n3", "n2 n3 x", "x c n4",
                                     "x n4 n5", "c n4 n6", "n5 n6 s", "n1 n4 co"};
    for (int k = 0; k < 9; ++k) card += txt_format("x%d %s vdd %s\n", k + 1, gates[k], gate);
    return card + ".ends\n";
}

// The subcircuits that every deck holds.
const std::string& allGateCards() {
    static const std::string cards = gateCards + nineGateAdder("nandfa", "nand2") + nineGateAdder("norfa", "nor2");
    return cards;
}

constexpr int inverterTransistors = 2;
constexpr int gate2Transistors = 4;  // NAND or NOR
constexpr int flipFlopTransistors = 18;

struct AdderKind {
    const char* subcircuit;
    int transistors;
    int gateLevels;  // from the carry in to the carry out
};

constexpr AdderKind adderKinds[] = {
    {"fa", 28, 2},
    {"nandfa", 9 * gate2Transistors, 2},
    {"norfa", 9 * gate2Transistors, 2},
    {"tgfa", 26, 3},
};

// The time that one gate takes to switch its fan-out, with a margin, s.
constexpr double gateDelay = 0.75e-9;
constexpr double inputRise = 1e-9;

// A flip-flop is given four gate delays to take its input in each half of the clock's period.
constexpr double clockPeriod = 8 * gateDelay;

// A deck under construction: its element lines, then the parts every deck ends with.
struct Builder {
    const LogicStyle& style;
    LogicDeck deck;
    int gateLevels = 0;  // on the deepest path
    int elements = 0;

    double nextClock = 0;  // of a clocked circuit, the rising edge after its last, before which the run ends, s
    std::vector<std::pair<std::string, bool>> state;  // what the ".ic" cards hold

    Builder(const LogicStyle& style, const std::string& title) : style(style) {
        deck.vdd = style.vdd;
        deck.text = title + "\n" + allGateCards() + txt_format("vdd vdd 0 %g\n", style.vdd);
    }

    void input(const std::string& node, bool bit) {
        deck.text += bit ? txt_format("v%s %s 0 dc 0 pwl(0 0 %g %g)\n", node, node, style.rise, style.vdd)
                         : txt_format("v%s %s 0 dc 0\n", node, node);
    }

    // An input that takes bit k of the word over the clock's period k, changing at its falling edges.
    void serialInput(const std::string& node, std::uint64_t word, int bits) {
        std::string points = txt_format("0 %g", (word & 1) != 0 ? style.vdd : 0);
        for (int k = 1; k < bits; ++k) {
            const bool before = (word >> (k - 1) & 1) != 0;
            const bool after = (word >> k & 1) != 0;
            if (before == after) continue;
            const double change = k * clockPeriod;
            points +=
                txt_format(" %g %g %g %g", change, before ? style.vdd : 0, change + style.rise, after ? style.vdd : 0);
        }
        deck.text += txt_format("v%s %s 0 dc 0 pwl(%s)\n", node, node, points);
    }

    // A clock that starts low and rises at the middle of each period. The run ends before its rising edge `edges` + 1.
    void clock(const std::string& node, int edges, double period) {
        deck.text += txt_format("v%s %s 0 dc 0 pulse(0 %g %g %g %g %g %g)\n", node, node, style.vdd, period / 2,
                                style.rise, style.rise, period / 2 - style.rise, period);
        nextClock = period / 2 + edges * period;
    }

    // A node of the circuit's state, held at the start when the style says so.
    void initially(const std::string& node, bool bit) { state.emplace_back(node, bit); }

    void gate(const char* kind, const std::string& nodes, int transistors) {
        deck.text += txt_format("x%d %s vdd %s\n", ++elements, nodes, kind);
        deck.transistors += transistors;
    }
    void inverter(const std::string& a, const std::string& y) { gate("inv", a + " " + y, inverterTransistors); }
    void nand(const std::string& a, const std::string& b, const std::string& y) {
        gate("nand2", a + " " + b + " " + y, gate2Transistors);
    }
    void nor(const std::string& a, const std::string& b, const std::string& y) {
        gate("nor2", a + " " + b + " " + y, gate2Transistors);
    }
    void fullAdder(const std::string& a, const std::string& b, const std::string& c, const std::string& s,
                   const std::string& co) {
        gate(adder().subcircuit, a + " " + b + " " + c + " " + s + " " + co, adder().transistors);
    }
    const AdderKind& adder() const { return adderKinds[static_cast<int>(style.adder)]; }
    // Gives the name of its master latch's node.
    std::string flipFlop(const std::string& d, const std::string& clk, const std::string& q, const std::string& qb) {
        gate("dff", d + " " + clk + " " + q + " " + qb, flipFlopTransistors);
        return txt_format("%d:m", elements);
    }

    void output(const std::string& node, bool bit) {
        deck.outputs.push_back(node);
        deck.bits.push_back(bit);
    }

    LogicDeck finish() {
        deck.text += style.models;
        if (!style.models.empty() && style.models.back() != '\n') deck.text += '\n';
        if (style.saveOutputs) {
            for (const std::string& node : deck.outputs) deck.text += ".save " + node + "\n";
        }
        if (!style.options.empty()) deck.text += ".options " + style.options + "\n";
        const bool holdsState = style.start != Start::OperatingPoint && !state.empty();
        if (holdsState) {
            deck.text += ".ic";
            for (const auto& [node, bit] : state) deck.text += txt_format(" v(%s)=%g", node, bit ? style.vdd : 0);
            deck.text += "\n";
        }
        const double settled = nextClock > 0 ? nextClock - gateDelay / 2 : 2 * inputRise + gateLevels * gateDelay;
        const double stop = style.stop > 0 ? style.stop : settled;
        deck.text +=
            txt_format(".tran %g %g%s\n.end\n", style.step, stop, style.start == Start::InitialState ? " uic" : "");
        return std::move(deck);
    }
};

// The bits of a word above its 64 are 0.
bool bitOf(std::uint64_t word, int bit) {
    return bit < 64 && (word >> bit & 1) != 0;
}

void checkWidth(int n, std::uint64_t a, std::uint64_t b, int most) {
    if (n < 1 || n > most || (n < 64 && (a >> n != 0 || b >> n != 0))) {
        throw std::invalid_argument(txt_format("words %d and %d do not fit in %d bits", a, b, n));
    }
}

// A word in hexadecimal, as "0x1f".
std::string hexOf(const Bits& word) {
    std::string digits;
    for (std::size_t low = 0; low < word.size(); low += 4) {
        int digit = 0;
        for (std::size_t bit = low; bit < std::min(low + 4, word.size()); ++bit) digit |= int{word[bit]} << (bit - low);
        digits.insert(digits.begin(), "0123456789abcdef"[digit]);
    }
    return "0x" + digits;
}

}  // namespace

LogicDeck multiplierDeck(int n, std::uint64_t a, std::uint64_t b, const LogicStyle& style) {
    checkWidth(n, a, b, 32);
    if (n < 2) throw std::invalid_argument("a multiplier has at least 2 bits");
    Builder deck(style, txt_format("%d by %d array multiplier, %d times %d", n, n, a, b));
    for (int bit = 0; bit < n; ++bit) {
        deck.input(txt_format("a%d", bit), bitOf(a, bit));
        deck.input(txt_format("b%d", bit), bitOf(b, bit));
        deck.inverter(txt_format("a%d", bit), txt_format("an%d", bit));
        deck.inverter(txt_format("b%d", bit), txt_format("bn%d", bit));
    }
    // The partial products a_j b_i = not(not a_j + not b_i).
    const auto partial = [](int i, int j) { return i == 0 && j == 0 ? std::string("p0") : txt_format("q%d_%d", i, j); };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) deck.nor(txt_format("an%d", j), txt_format("bn%d", i), partial(i, j));
    }

    // Row i adds partial products i to the upper n bits of the sum so far, whose lowest bit is then final.
    const std::uint64_t product = a * b;
    std::vector<std::string> upper;
    for (int j = 1; j < n; ++j) upper.push_back(partial(0, j));
    upper.emplace_back("0");
    for (int i = 1; i < n; ++i) {
        const bool last = i == n - 1;
        std::vector<std::string> sums;
        std::string carry = "0";
        for (int j = 0; j < n; ++j) {
            const std::string sum = j == 0 ? txt_format("p%d", i)
                                    : last ? txt_format("p%d", i + j)
                                           : txt_format("s%d_%d", i, j);
            const std::string carryOut = last && j == n - 1 ? txt_format("p%d", 2 * n - 1) : txt_format("c%d_%d", i, j);
            deck.fullAdder(upper[j], partial(i, j), carry, sum, carryOut);
            sums.push_back(sum);
            carry = carryOut;
        }
        upper.assign(sums.begin() + 1, sums.end());
        upper.push_back(carry);
    }
    deck.gateLevels = 2 + deck.adder().gateLevels * (3 * n);
    for (int bit = 0; bit < 2 * n; ++bit) deck.output(txt_format("p%d", bit), bitOf(product, bit));
    return deck.finish();
}

LogicDeck adderDeck(int n, std::uint64_t a, std::uint64_t b, const LogicStyle& style) {
    checkWidth(n, a, b, 63);
    Bits aBits;
    Bits bBits;
    for (int bit = 0; bit < n; ++bit) {
        aBits.push_back(bitOf(a, bit));
        bBits.push_back(bitOf(b, bit));
    }
    return adderDeck(aBits, bBits, style);
}

LogicDeck adderDeck(const Bits& a, const Bits& b, const LogicStyle& style) {
    const int n = static_cast<int>(a.size());
    if (n < 1 || b.size() != a.size()) throw std::invalid_argument("an adder adds two words of one width, from 1 bit");
    Builder deck(style, txt_format("%d-bit ripple-carry adder, %s plus %s", n, hexOf(a), hexOf(b)));
    std::string carry = "0";
    bool carried = false;
    for (int bit = 0; bit < n; ++bit) {
        deck.input(txt_format("a%d", bit), a[bit]);
        deck.input(txt_format("b%d", bit), b[bit]);
        const std::string carryOut = (bit == n - 1 ? "s" : "c") + std::to_string(bit + 1);
        deck.fullAdder(txt_format("a%d", bit), txt_format("b%d", bit), carry, txt_format("s%d", bit), carryOut);
        carry = carryOut;
        // The sum's bit is the parity of the three, and the carry their majority.
        deck.output(txt_format("s%d", bit), (a[bit] != b[bit]) != carried);
        carried = a[bit] + b[bit] + carried >= 2;
    }
    deck.output(txt_format("s%d", n), carried);
    deck.gateLevels = deck.adder().gateLevels * n + 2;
    return deck.finish();
}

Bits drawnWord(int n, std::uint64_t seed) {
    std::mt19937_64 draw(seed);
    Bits word;
    for (int bit = 0; bit < n; ++bit) word.push_back((draw() & 1) != 0);
    return word;
}

LogicDeck inverterChainDeck(int inverters, const LogicStyle& style) {
    if (inverters < 1) throw std::invalid_argument("a chain has at least one inverter");
    Builder deck(style, txt_format("chain of %d inverters", inverters));
    deck.input("in", true);
    std::string from = "in";
    for (int stage = 1; stage <= inverters; ++stage) {
        const std::string to = stage == inverters ? "y" : txt_format("c%d", stage);
        deck.inverter(from, to);
        from = to;
    }
    deck.gateLevels = inverters;
    deck.output("y", inverters % 2 == 0);
    return deck.finish();
}

LogicDeck ringOscillatorDeck(int inverters, const LogicStyle& style) {
    if (inverters < 3 || inverters % 2 == 0) throw std::invalid_argument("a ring has an odd number of stages, from 3");
    Builder deck(style, txt_format("ring oscillator of %d stages", inverters));
    deck.input("en", true);
    deck.nand("en", txt_format("r%d", inverters - 1), "r0");
    for (int stage = 1; stage < inverters; ++stage)
        deck.inverter(txt_format("r%d", stage - 1), txt_format("r%d", stage));
    deck.gateLevels = 2 * inverters;  // long enough for two turns
    deck.deck.outputs.emplace_back("r0");
    return deck.finish();
}

LogicDeck decoderDeck(int n, std::uint64_t word, const LogicStyle& style) {
    checkWidth(n, word, 0, 4);
    if (n < 2) throw std::invalid_argument("a decoder has at least 2 inputs");
    Builder deck(style, txt_format("%d to %d decoder of %d", n, 1 << n, word));
    for (int bit = 0; bit < n; ++bit) {
        deck.input(txt_format("x%d", bit), bitOf(word, bit));
        deck.inverter(txt_format("x%d", bit), txt_format("xn%d", bit));
    }
    const std::string nand = txt_format("nand%d", n);
    const std::string nor = txt_format("nor%d", n);
    for (int line = 0; line < 1 << n; ++line) {
        std::string literals;
        std::string complements;
        for (int bit = 0; bit < n; ++bit) {
            literals += txt_format("x%s%d ", bitOf(line, bit) ? "" : "n", bit);
            complements += txt_format("x%s%d ", bitOf(line, bit) ? "n" : "", bit);
        }
        deck.gate(nand.c_str(), literals + txt_format("yn%d", line), 2 * n);
        deck.inverter(txt_format("yn%d", line), txt_format("y%d", line));
        deck.gate(nor.c_str(), complements + txt_format("z%d", line), 2 * n);
    }
    deck.gateLevels = 6;  // a stack of four is slow
    for (int line = 0; line < 1 << n; ++line) {
        deck.output(txt_format("y%d", line), line == static_cast<int>(word));
        deck.output(txt_format("z%d", line), line == static_cast<int>(word));
    }
    return deck.finish();
}

LogicDeck shiftRegisterDeck(int flops, std::uint64_t initial, std::uint64_t data, int clocks, const LogicStyle& style) {
    checkWidth(std::min(flops, 63), initial, 0, 63);
    if (clocks < 1 || clocks > 63) throw std::invalid_argument("a shift register takes 1 to 63 clocks");
    Builder deck(style, txt_format("%d-bit shift register from %d, %d clocks of %d", flops, initial, clocks, data));
    deck.clock("clk", clocks, clockPeriod);
    deck.serialInput("d", data, clocks);
    std::string from = "d";
    for (int flop = 0; flop < flops; ++flop) {
        deck.flipFlop(from, "clk", txt_format("q%d", flop), txt_format("qb%d", flop));
        deck.initially(txt_format("q%d", flop), bitOf(initial, flop));
        from = txt_format("q%d", flop);
    }
    // After k clocks flop i holds the bit that came in at clock k - 1 - i, or else the one it started with.
    const bool startsKnown = style.start != Start::OperatingPoint;
    for (int flop = 0; flop < flops; ++flop) {
        const int clock = clocks - 1 - flop;
        if (clock >= 0) {
            deck.output(txt_format("q%d", flop), bitOf(data, clock));
        } else if (startsKnown) {
            deck.output(txt_format("q%d", flop), bitOf(initial, flop - clocks));
        }
    }
    return deck.finish();
}

LogicDeck counterDeck(int bits, std::uint64_t initial, int clocks, const LogicStyle& style) {
    checkWidth(bits, initial, 0, 63);
    if (style.start == Start::OperatingPoint) throw std::invalid_argument("a counter starts from its .ic cards");
    Builder deck(style, txt_format("%d-bit ripple counter from %d, %d clocks", bits, initial, clocks));
    // The last edge ripples through every flip-flop before the next.
    deck.clock("clk", clocks, 4 * (bits + 1) * gateDelay);
    std::string clock = "clk";
    for (int bit = 0; bit < bits; ++bit) {
        const std::string q = txt_format("q%d", bit);
        const std::string qb = txt_format("qb%d", bit);
        const std::string master = deck.flipFlop(qb, clock, q, qb);
        deck.initially(q, bitOf(initial, bit));
        // A clock that starts high has closed the master on the bit that the flip-flop holds.
        if (bit > 0 && !bitOf(initial, bit - 1)) deck.initially(master, bitOf(initial, bit));
        clock = qb;
    }
    const std::uint64_t count = initial + static_cast<std::uint64_t>(clocks);
    for (int bit = 0; bit < bits; ++bit) deck.output(txt_format("q%d", bit), bitOf(count, bit));
    return deck.finish();
}

std::string mosfetCards(int level, bool parasitics) {
    // The capacitances.
    const char* shared = parasitics ? "tox=20n cgso=0.25n cgdo=0.25n cgbo=0.2n cbd=4f cbs=4f pb=0.8" : "tox=20n";
    const char* kormShared = parasitics ? "cgso=0.25n cgdo=0.25n cgbo=0.2n" : "";
    switch (level) {
        case 1:
            return txt_format(
                ".model nm nmos level=1 vto=0.75 kp=70u gamma=0.45 phi=0.7 lambda=0.03 %s\n"
                ".model pm pmos level=1 vto=-0.85 kp=28u gamma=0.5 phi=0.7 lambda=0.04 %s\n",
                shared, shared);
        case 2:
            return txt_format(
                ".model nm nmos level=2 vto=0.75 nsub=2e16 uo=550 ucrit=2e4 uexp=0.15 vmax=6e4 neff=1.5 %s\n"
                ".model pm pmos level=2 vto=-0.85 nsub=2e16 uo=220 ucrit=2e4 uexp=0.15 vmax=4e4 neff=1.5 %s\n",
                shared, shared);
        case 3:
            return txt_format(
                ".model nm nmos level=3 vto=0.75 nsub=2e16 uo=550 theta=0.06 vmax=1.2e5 eta=0.02 kappa=0.3 %s\n"
                ".model pm pmos level=3 vto=-0.85 nsub=2e16 uo=220 theta=0.06 vmax=9e4 eta=0.02 kappa=0.3 %s\n",
                shared, shared);
        case 6:
            return txt_format(
                ".model nm nmos level=6 vto=0.75 kv=2.2 nv=0.9 kc=7e-5 nc=1.25 lambda=0.03 gamma=0.45 %s\n"
                ".model pm pmos level=6 vto=-0.85 kv=2.4 nv=0.9 kc=3e-5 nc=1.3 lambda=0.04 gamma=0.5 %s\n",
                shared, shared);
        // The two short-channel models: their thresholds are near 0.7 V for the n-channel and 0.9 V for the
        // p-channel device, and the gates' drains and sources have only the overlaps, for want of junction areas.
        case 4:
            return txt_format(
                ".model nm nmos level=4 vfb=-0.8 phi=0.76 k1=0.82 k2=0.03 eta=0.012 muz=520 mus=560 u0=0.05 "
                "u1=0.12 n0=1.5 tox=0.02 vdd=5 %s\n"
                ".model pm pmos level=4 vfb=-0.35 phi=0.76 k1=0.62 k2=0.03 eta=0.012 muz=210 mus=230 u0=0.05 "
                "u1=0.1 n0=1.5 tox=0.02 vdd=5 %s\n",
                kormShared, kormShared);
        case 5:
            return txt_format(
                ".model nm nmos level=5 vfb=-0.8 phi=0.76 k1=0.82 k2=0.03 eta0=0.012 mu0=520 mus0=560 ua0=0.1 "
                "u10=0.12 n0=1.4 tox=0.02 vdd=5 vgg=5 vbb=-5 %s\n"
                ".model pm pmos level=5 vfb=-0.35 phi=0.76 k1=0.62 k2=0.03 eta0=0.012 mu0=210 mus0=230 ua0=0.1 "
                "u10=0.1 n0=1.4 tox=0.02 vdd=5 vgg=5 vbb=-5 %s\n",
                kormShared, kormShared);
        default: throw std::invalid_argument(txt_format("no test cards of MOSFET level %d", level));
    }
}

std::string wrongBits(const LogicDeck& deck, const std::function<double(const std::string& node)>& finalVoltage) {
    std::string wrong;
    for (std::size_t output = 0; output < deck.bits.size(); ++output) {
        const double v = finalVoltage(deck.outputs[output]);
        const double rail = deck.bits[output] ? deck.vdd : 0;
        if (std::abs(v - rail) <= 0.1 * deck.vdd) continue;
        if (!wrong.empty()) wrong += "; ";
        wrong += txt_format("%s = %.3g V (%d expected)", deck.outputs[output], v, deck.bits[output] ? 1 : 0);
    }
    return wrong;
}

}  // namespace zarel::test
