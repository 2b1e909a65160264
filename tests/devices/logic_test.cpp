// Gate-level CMOS logic in the transient: circuits of the generated gates settle to the bits their input words give,
// on every MOSFET level.
#include <string>

#include "support/deck_runner.h"
#include "support/logic_decks.h"
#include "util/format.h"

namespace zarel::test {
namespace {

// The runner takes a deck without its title.
DeckResult run(const LogicDeck& deck) {
    return runDeck(std::string_view(deck.text).substr(deck.text.find('\n') + 1));
}

std::string wrongBitsOf(const LogicDeck& deck, const DeckResult& result) {
    return wrongBits(deck, [&](const std::string& node) { return result.value("v(" + node + ")"); });
}

std::string titleOf(const LogicDeck& deck) {
    return deck.text.substr(0, deck.text.find('\n'));
}

constexpr int levels[] = {1, 2, 3, 6};

TEST(Logic, SmallCircuitsSettleToTheirWordsOnEveryLevel) {
    for (const int level : levels) {
        const LogicStyle style{.models = mosfetCards(level)};
        for (const LogicDeck& deck : {adderDeck(4, 15, 1, style), adderDeck(2, 1, 1, style),
                                      inverterChainDeck(5, style), inverterChainDeck(6, style)}) {
            SCOPED_TRACE(txt_format("level %d: %s", level, titleOf(deck)));
            const DeckResult result = run(deck);
            ASSERT_TRUE(ranCleanly(result));
            EXPECT_EQ(wrongBitsOf(deck, result), "");
        }
    }
}

// Circuits of 1,000 transistors and more on the two short-channel models, with several words at the inputs.
TEST(Logic, LargeCircuitsSettleToTheirWordsOnTheShortChannelModels) {
    for (const int level : {4, 5}) {
        const LogicStyle style{.models = mosfetCards(level)};
        for (const LogicDeck& deck :
             {multiplierDeck(6, 45, 27, style), multiplierDeck(6, 63, 63, style), multiplierDeck(8, 201, 77, style),
              adderDeck(40, 0xabcdef1234, 0x5432fedcba, style)}) {
            SCOPED_TRACE(txt_format("level %d: %s, %d transistors", level, titleOf(deck), deck.transistors));
            const DeckResult result = run(deck);
            ASSERT_TRUE(ranCleanly(result));
            EXPECT_EQ(wrongBitsOf(deck, result), "");
        }
    }
}

TEST(Logic, ACheckNamesEachBitOffItsRail) {
    const LogicDeck deck = adderDeck(2, 3, 2, {.models = mosfetCards(1)});  // 5 = 101
    ASSERT_EQ(deck.outputs, (std::vector<std::string>{"s0", "s1", "s2"}));
    const auto voltages = [](double s0, double s1, double s2) {
        return [=](const std::string& node) { return node == "s0" ? s0 : node == "s1" ? s1 : s2; };
    };
    EXPECT_EQ(wrongBits(deck, voltages(4.6, 0.4, 5.0)), "");
    EXPECT_EQ(wrongBits(deck, voltages(4.4, 2.5, 5.0)), "s0 = 4.4 V (1 expected); s1 = 2.5 V (0 expected)");
}

}  // namespace
}  // namespace zarel::test
