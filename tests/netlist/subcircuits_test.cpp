// Subcircuit expansion, as text and as circuits.
#include "netlist/subcircuits.h"

#include <gmock/gmock.h>

#include "netlist/decks.h"
#include "support/capture.h"
#include "support/deck_runner.h"

namespace zarel::test {
namespace {

using testing::HasSubstr;

// The lines are separated by ";". A failure gives "failed".
std::string expand(std::string text, const SubcktSettings& settings = {}) {
    std::ranges::replace(text, ';', '\n');
    // The reader gets a final newline after the last line, and textOf ends each line with one. The
    // last of these is dropped again below, so expected strings need no closing ";".
    const std::optional<Deck> deck = sub_expanddeck(readText(text + '\n').deck, settings);
    std::string result = deck ? textOf(*deck) : "failed";
    if (result.ends_with('\n')) result.pop_back();
    std::ranges::replace(result, '\n', ';');
    return result;
}

TEST(Subcircuits, RenameEveryFieldOfABody) {
    // The call xa (5 6) puts 5 for in and 6 for out. Other nodes get the prefix "a:", except 0,
    // which stays as it is. A device keeps its letter in front, so r1 becomes r:a:1 and a plain r
    // becomes r:a; names of controlling sources and coupled inductors change the same way. A model
    // defined in the body is renamed both there and where it is used. Parameter names such as l=
    // are left alone, as are comments and the .ic line.
    const std::pair<std::string_view, std::string_view> cases[]{
        {"r1 na out 1k", "r:a:1 a:na 6 1k"},
        {"r in 0 1k", "r:a 5 0 1k"},
        {"r1 (in out)1k", "r:a:1 5 6 1k"},
        {"e1 (in out) (c d) 2", "e:a:1 5 6 a:c a:d 2"},
        {"  l1 in,n 1m", "l:a:1 5 a:n 1m"},
        {"f1 in out vs 2", "f:a:1 5 6 v:a:s 2"},
        {"w1 in out vs sw", "w:a:1 5 6 v:a:s sw"},
        {"k1 l1 l2 0.9", "k:a:1 l:a:1 l:a:2 0.9"},
        {"v1 in 0 sin(0 1 1k)", "v:a:1 5 0 sin(0 1 1k)"},
        {"bx n 0 v=v(in)*v (n)+v( e , 0 )-i(vs)/i(e1)+pi(1)",
         "b:a:x a:n 0 v=v(5)*v (a:n)+v(a:e,0)-i(v:a:s)/i(e:a:1)+pi(1)"},
        {"m1 out in 0 0 nm l=1u; .model nm nmos", "m:a:1 6 5 0 0 a:nm l=1u;.model a:nm nmos"},
        {"r1 l n 1k l l=1m;.model l r", "r:a:1 a:l a:n 1k a:l l=1m;.model a:l r"},
        {"q1 c b e qm;q2 c b e s qm;.model qm npn",
         "q:a:1 a:c a:b a:e a:qm;q:a:2 a:c a:b a:e a:s a:qm;.model a:qm npn"},
        {"* r1 a b; * r2 a b; ;.ic v(n)=1", "* r1 a b; * r2 a b; ;.ic v(n)=1"},
    };
    for (const auto& [body, expected] : cases) {
        EXPECT_EQ(expand(txt_format(".subckt blk(in,out);%s;.ends;xa (5 6) blk", body)), expected);
    }
}

TEST(Subcircuits, Nest) {
    // In the first deck x1 puts 7 for p, and x2 then passes 7 and 1:n on as a and b, so b1 ends as
    // b:1:2:1 with the path of both calls in its name. In the second, n belongs to the inner body
    // and becomes 1:2:n. A model outside all bodies keeps its name, the later of two definitions
    // with one name wins, and a call in a deck without definitions is passed through.
    const std::pair<std::string_view, std::string_view> cases[]{
        {".subckt o p;x2 p n i;.ends;.subckt i a,b;b1 a b i=i(vs);.ends;x1 7 o", "b:1:2:1 7 1:n i=i(v:1:2:s)"},
        {".subckt o p;.subckt i a;b1 a n i=i(vs);.ends;  x2 p i;.ends;x1 7 o", "b:1:2:1 7 1:2:n i=i(v:1:2:s)"},
        {" .model qm npn;.subckt o p;.subckt i a;q1 a a 0 qm 2;.ends;x2 p i;.ends;x1 7 o",
         " .model qm npn;q:1:2:1 7 7 0 qm 2"},
        {".subckt s a;r1 a 0 1;.ends;.subckt s a;r1 a 0 2;.ends;x1 7 s", "r:1:1 7 0 2"},
        {".subckt s a;.ends;x1 7 s;r1 7 0 1", "r1 7 0 1"},
        {".subckt unused a;x1 a unused;.ends;r1 7 0 1", "r1 7 0 1"},
        {"x1 7 s", "x1 7 s"},
    };
    for (const auto& [deck, expected] : cases) EXPECT_EQ(expand(std::string(deck)), expected) << deck;
}

TEST(Subcircuits, FollowTheSettings) {
    const SubcktSettings words{.substart = ".macro", .subend = ".eom", .subinvoke = "call", .modelline = ".def"};
    EXPECT_EQ(expand(".def qm;.macro s a;q1 a a 0 qm;.eom;call1 7 s", words), ".def qm;q:1:1 7 7 0 qm");
    // With nobjthack set, the first s after the three nodes is read as a fourth node and becomes
    // 1:s; the second names the global model and stays s.
    EXPECT_EQ(expand(".model s npn;.subckt t a;q1 a a 0 s s;.ends;x1 7 t", {.nobjthack = true}),
              ".model s npn;q:1:1 7 7 0 1:s s");
}

// Definitions s1 to s<depth>, each of which invokes the next so many times.
std::string chain(int depth, int invocations, std::string_view innermost) {
    std::string deck = "x1 7 s1";
    for (int level = 1; level < depth; ++level) {
        deck += txt_format(";.subckt s%d a", level);
        for (int i = 0; i < invocations; ++i) deck += txt_format(";x%d a s%d", i, level + 1);
        deck += ";.ends";
    }
    return deck + txt_format(";.subckt s%d a;%s;.ends", depth, innermost);
}

TEST(Subcircuits, FailWithTheirReason) {
    // The deepest chain that still expands; one more level makes the first failure below.
    EXPECT_THAT(expand(chain(22, 1, "r1 a 0 1")), HasSubstr(":1 7 0 1"));
    // The two recursive decks multiply as they expand: the chain of 20 levels with 5 calls each
    // would reach 5^19, about 1.9e13, calls of s20 in a single round, so the expansion has to give
    // up long before it is complete. In the deck with s and t the one .ends closes t and leaves s
    // open. The deck with o fails although o is never called, because its body calls s, which is
    // defined outside it.
    const std::pair<std::string, std::string_view> cases[]{
        {chain(23, 1, "r1 a 0 1"), "Error: unknown subckt: x:1:0:0:"},
        {chain(1, 0, "x1 a s1;x2 a s1;x3 a s1"), "Error: infinite subckt recursion\n"},
        {chain(20, 5, "x1 a s1"), "Error: infinite subckt recursion\n"},
        {".ends", "Error: misplaced .ends line: .ends\n"},
        {".subckt s a;.subckt t a;.ends", "Error: no .ends line.\n"},
        {".subckt s a;.ends;x1 7 t", "Error: unknown subckt: x1 7 t\n"},
        {".subckt s a;x2 a t;.ends;x1 7 s", "Error: no such subcircuit: t\n"},
        {".subckt s a;.ends;.subckt o a;.subckt i a;.ends;x2 a s;.ends", "Error: unknown subckt: x2 a s\n"},
        {".subckt s a;e1 a b c;.ends;x1 7 s", "Error: too few nodes: e1 a b c\n"},
        {".subckt s a;k1 l1;.ends;x1 7 s", "Error: too few devs: k1 l1\n"},
    };
    for (const auto& [deck, message] : cases) {
        const Capture errors(cp_errorstream);
        EXPECT_EQ(expand(deck), "failed") << deck;
        EXPECT_THAT(errors.text(), HasSubstr(message)) << deck;
    }
}

TEST(Subcircuits, CountTheNodesOfAnInvocation) {
    for (const auto& [nodes, word] : {std::pair{"7", "few"}, {"", "few"}, {"7 8 9", "many"}}) {
        // This message goes to stderr and not to cp_errorstream, so a Capture would miss it. Each
        // CaptureStderr has to be paired with its GetCapturedStderr before the next round starts.
        testing::internal::CaptureStderr();
        EXPECT_EQ(expand(txt_format(".subckt amp a b;r1 a b 1;.ends;x1 %s amp", nodes)), "failed");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  txt_format("Too %s parameters for subcircuit type \"amp\" (instance: x1)\n", word));
    }
}

TEST(Subcircuits, MayBeDefinedToAnyDepth) {
    std::string deck;
    // All openings come first and then all ends, which nests the definitions 50,000 deep, far
    // beyond the 22 levels that calls may reach. None is called, so only r1 remains.
    for (const std::string_view line : {".subckt s a;", ".ends;"}) {
        for (int level = 0; level < 50'000; ++level) deck += line;
    }
    EXPECT_EQ(expand(deck + "r1 1 0 1"), "r1 1 0 1");
}

TEST(Subcircuits, RewrittenLinesForgetTheirPhysicalLines) {
    const Deck deck = *sub_expanddeck(readText("*\n.subckt s a\nr1 a 0\n+ 1\n.ends\nx1 7 s\nr2 7 0\n+ 2\n").deck);
    ASSERT_EQ(deck.size(), 3u);
    EXPECT_EQ(deck[1].lineNumber, 3u);
    EXPECT_TRUE(deck[1].actual().empty());
    EXPECT_EQ(deck[2].actual().size(), 2u);
}

TEST(Subcircuits, EqualTheCircuitFlattenedByHand) {
    const std::string common = R"(
        vin in 0 dc 2 ac 1
        rl out 0 5k
        .model sw csw it=1u ron=2k roff=1meg
        .model qm npn bf=50
        .op
        .ac lin 1 10k 10k
        )";
    const DeckResult nested = runDeck(common + R"(
        x1a in mid stage
        x2 (mid out) stage
        .subckt stage a,y
          .model rm r rsh=100
          .model dm d is=1e-12
          .subckt follower b e
            vs c 0 5
            g1 c e b e 10m
            f1 0 e vs 0.1
            q1 c b e qm
          .ends
          xf a e follower
          r1 e 0 rm l=1m w=0.1m
          vs e d 0
          r2 d k 2k
          d1 k 0 dm
          h1 h 0 vs 100
          e1 (g 0) (h 0) 2
          l1 g s 10m
          w1 s 0 vs sw
          l2 t y 20m
          k1 l1 l2 0.5
          b1 t 0 v=v(e)+0.2*v(a,0)+100*i(vs)-300*i(e1)
        .ends)");

    std::string byHand = common + ".model rm r rsh=100\n.model dm d is=1e-12\n";
    for (const auto& [id, from, to] : {std::tuple{"1a", "in", "mid"}, {"2", "mid", "out"}}) {
        // One stage written out by hand: @ stands for the id of the instance, < for its input node
        // and > for its output node. For 1a, "g@ c@ e@ < e@ 10m" becomes "g1a c1a e1a in e1a 10m".
        // The follower is merged into it, with its b as < and its e as e@, and second devices of a
        // kind get names such as rb@ and lb@.
        for (const char c : std::string_view(R"(
            vc@ c@ 0 5
            g@ c@ e@ < e@ 10m
            f@ 0 e@ vc@ 0.1
            q@ c@ < e@ qm
            ra@ e@ 0 rm l=1m w=0.1m
            vs@ e@ d@ 0
            rb@ d@ k@ 2k
            d@ k@ 0 dm
            h@ h@ 0 vs@ 100
            e@ g@ 0 h@ 0 2
            la@ g@ s@ 10m
            w@ s@ 0 vs@ sw
            lb@ t@ > 20m
            k@ la@ lb@ 0.5
            b@ t@ 0 v=v(e@)+0.2*v(<)+100*i(vs@)-300*i(e@))")) {
            byHand += c == '@' ? id : c == '<' ? from : c == '>' ? to : std::string(1, c);
        }
    }
    const DeckResult flat = runDeck(byHand);
    ASSERT_TRUE(ranCleanly(nested));
    ASSERT_TRUE(ranCleanly(flat));

    std::vector<std::pair<std::string, std::string>> nodes{{"mid", "mid"}, {"out", "out"}};
    for (const std::string id : {"1a", "2"}) {
        nodes.emplace_back(id + ":f:c", "c" + id);
        for (const std::string node : {"e", "d", "k", "h", "g", "s", "t"})
            nodes.emplace_back(id + ":" + node, node + id);
    }
    for (const std::string_view plot : {"Operating Point", "AC"}) {
        // Names differ between the decks, so only their number is compared; a vector too many or
        // too few in either plot shows here.
        EXPECT_EQ(nested.plot(plot).names.size(), flat.plot(plot).names.size());
        for (const auto& [inner, plain] : nodes) {
            EXPECT_TRUE(
                isNear(nested, nested.plot(plot).complex(inner)[0], flat.plot(plot).complex(plain)[0], {1e-9, 1e-12}))
                << inner;
        }
    }
}

}  // namespace
}  // namespace zarel::test
