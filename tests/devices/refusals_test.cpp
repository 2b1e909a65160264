// Elements that cannot be simulated: each is refused with its code and, where there is one, its message.
#include <gmock/gmock.h>

#include "support/deck_runner.h"
#include "util/format.h"

namespace zarel::test {
namespace {

// Feeds decks that must fail and checks where and how they are refused. expectRefusals covers
// cards that read without complaint and are turned down once the circuit is set up or run,
// comparing both the error code and the complete message text. Values that the card itself cannot
// take are tested apart, through the line errors left by reading the deck.
struct Refusal {
    std::string_view cards;
    ErrorCode code;
    std::string_view messages = "";
};

// v0 and r0 give nodes 1 and 2 a connection to ground. They also serve the cases as existing
// elements: v0 is a valid controlling source for w1, r0 a wrong one, and no inductor for k1.
void expectRefusals(std::initializer_list<Refusal> cases) {
    for (const auto& [cards, code, messages] : cases) {
        const DeckResult result = runDeck(txt_format("v0 1 0 dc 1\nr0 2 0 1k\n%s\n.op", cards));
        // An empty lineErrors shows that the cards were read, so the code below comes from a later
        // stage.
        EXPECT_EQ(result.lineErrors, "") << cards;
        EXPECT_EQ(result.code, code) << cards;
        // The comparison is exact, so a case without messages also demands silence.
        EXPECT_EQ(result.messages, messages) << cards;
    }
}

// A resistance can vanish through its temperature too: 1 - 0.5 * (29 - 27) = 0.
TEST(Refusals, OfLumpedElements) {
    expectRefusals({
        {"r1 1 2 0", BadValue, "Fatal error: r1: resistance=0\n"},
        {"r1 1 2 1k m temp=29\n.model m r tc1=-0.5", BadValue, "Fatal error: r1: resistance=0\n"},
        {"s1 1 2 1 0 m\n.model m sw ron=0", BadValue, "Fatal error: m: resistance=0\n"},
        {"w1 1 2 v0 m\n.model m csw roff=0", BadValue, "Fatal error: m: resistance=0\n"},
        {"l1 1 2 1m\nk1 l1 r0 0.5", NoDevice, "Warning: k1: coupling to non-existant inductor r0.\n"},
        {"l1 1 2 1m\nl2 2 3 -1m\nk1 l1 l2 0.5", BadValue},
        {"f1 2 0 vx 1", BadParam, "Fatal error: f1: unknown controlling source vx\n"},
        {"l1 1 2 1m\nh1 3 0 l1 1", BadParam, "Fatal error: h1: unknown controlling source l1\n"},
        {"w1 1 2 r0 m\n.model m csw", BadParam, "Fatal error: w1: unknown controlling source r0\n"},
        {"b1 2 0 i=1\nb2 3 0 v=i(b1)", BadParam, "Fatal error: b2: unknown controlling source b1\n"},
        {"b1 2 0", BadValue},
    });
}

// Warnings and errors pile up in order before the refusal. With c alone given, r and l are first
// assumed zero, and then too few nonzero values are left.
TEST(Refusals, OfLines) {
    expectRefusals({
        {"t1 1 0 2 0 td=1n", BadParam, "Fatal error: t1: transmission line z0 must be given\n"},
        {"t1 1 0 2 0 z0=0", BadValue},
        {"t1 1 0 2 0 z0=50 td=-1n", BadValue},
        {"t1 1 0 2 0 z0=50 f=0", BadValue},
        {"o1 1 0 2 0 m\n.model m ltra r=1 l=1u c=1p", BadParam, "Fatal error: m: lossy line length must be given\n"},
        {"o1 1 0 2 0 m\n.model m ltra r=1 l=1u len=1", BadParam,
         "Fatal error: m: lossy line parallel capacitance not given, assumed zero\n"
         "Fatal error: m: RL line not supported yet\n"},
        {"o1 1 0 2 0 m\n.model m ltra r=1 l=0 g=1 c=1p len=1", BadParam,
         "Fatal error: m: Nonzero G (except RG) line not supported yet\n"},
        {"o1 1 0 2 0 m\n.model m ltra c=1p len=1", BadParam,
         "Warning: m: lossy line series resistance not given, assumed zero\n"
         "Warning: m: lossy line series inductance not given, assumed zero\n"
         "Fatal error: m: At least two of R,L,G,C must be specified and nonzero\n"},
        {"o1 1 0 2 0 m\n.model m ltra r=1 l=1u c=-1p len=1", BadValue},
        {"u1 1 2 0 m\n.model m urc", BadValue},
        {"u1 1 2 0 m l=1 n=1e30\n.model m urc k=1", BadValue},
        {"u1 1 2 0 m l=1\n.model m urc k=0", BadValue},
    });
}

TEST(Refusals, OfValuesOnACard) {
    // The pwl times run 0, 2, 1 and so end on a fall.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"v1 1 0 pulse(1)", "No such parameter on this device"},
        {"i1 1 0 pwl(0 0 2 1 1 0)", "parameter value out of range or the wrong type"},
        {"e1 1 0 2 0 1 ic=1", "No such parameter on this device"},
        {"t1 1 0 2 0 z0=50 ic=1,2,3,4,5", "No such parameter on this device"},
    };
    for (const auto& [card, message] : cases) {
        // The text is searched for within the line errors, and no analysis is run.
        EXPECT_THAT(TestCircuit(card).result().lineErrors, testing::HasSubstr(message)) << card;
    }
}

TEST(Refusals, OfAnExpressionInTime) {
    EXPECT_EQ(runDeck("b1 1 0 v=time\n.tran 1 10").code, BadParam);
}

}  // namespace
}  // namespace zarel::test
