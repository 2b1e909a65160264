// Reading decks: lines, continuations, included files and case folding.
#include <gmock/gmock.h>

#include "netlist/decks.h"
#include "support/capture.h"
#include "support/deck_runner.h"

namespace zarel::test {
namespace {

using testing::HasSubstr;

// Puts number and text of each line into one string, so a comparison shows a lost, added or
// misnumbered line at once.
std::string numbered(const Deck& deck) {
    std::string text;
    for (const DeckLine& line : deck) text += txt_format("%d %s|", line.lineNumber, line.text);
    return text;
}

TEST(Deck, NumbersItsLines) {
    writeFile("two", "a\nb\n");
    writeFile("stops", "a\n@\nb\n");
    writeFile("empty", "");
    // Numbering starts at the title, and empty lines are dropped without being counted, but a line
    // holding a blank is kept. A line starting with @ or the byte 0x1a ends the file it stands in:
    // inside an included file, the outer deck goes on. An include card becomes a comment, the
    // lines of its file are numbered on from it, and a closing comment follows. Including one file
    // twice in a row is not a loop.
    const std::pair<std::string_view, std::string_view> cases[]{
        {"\nt\n\n\nr1\n \n", "1 t|2 r1|3  |"},
        {"t\r\n\r\nr1\r\n", "1 t|2 r1|"},
        {"t\na\n@ rest\nb\n", "1 t|2 a|"},
        {"t\na\n\x1a\nb\n", "1 t|2 a|"},
        {"t\n.include two ignored\nx\n", "1 t|2 *include two|3 a|4 b|5 *end of: two|6 x|"},
        {"t\n.INCLUDE stops\nx\n", "1 t|2 *INCLUDE stops|3 a|4 *end of: stops|5 x|"},
        {"t\n.include empty\n.include empty\n",
         "1 t|2 *include empty|3 *end of: empty|4 *include empty|5 *end of: empty|"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        const DeckReading reading = readText(text);
        EXPECT_EQ(numbered(reading.deck), expected) << text;
        EXPECT_FALSE(reading.includeFailed) << text;
    }
}

TEST(Deck, JoinsContinuationsAcrossComments) {
    const Deck deck = readText("t\n+ x\nr1 1 0\n* c\n $ d\n+ 1k\n\t\xa0+tc=1\n").deck;
    // The plus becomes a blank, so "+ 1k" leaves two blanks and "+tc=1" one. The comments in
    // between move behind the joined card but keep their order. A title cannot be continued, so "+
    // x" stays a line of its own with an error.
    ASSERT_EQ(numbered(deck), "1 t|2 + x|3 r1 1 0  1k tc=1|4 * c|5  $ d|");
    EXPECT_EQ(deck[1].error(), "Illegal continuation line: ignored.");
    // The physical lines keep the numbers they had in the file, 3, 6 and 7, while the joined card
    // has only the first.
    EXPECT_EQ(numbered(deck[2].actual()), "3 r1 1 0|6 + 1k|7 \t\xa0+tc=1|");
}

TEST(Deck, KeepsThePhysicalLinesOfAnIncludedFile) {
    writeFile("inner", "r1 1 0\n+ 1k\n");
    const Deck deck = readText("t\n.include inner\n+ tc=1\nr2 1 0\n+ 2k\n").deck;
    // The continuation after the include still belongs to r1 inside the file, across the closing
    // comment. Its number, 6, is therefore missing from the joined deck.
    ASSERT_EQ(numbered(deck), "1 t|2 *include inner|3 r1 1 0  1k  tc=1|5 *end of: inner|7 r2 1 0  2k|");
    EXPECT_EQ(numbered(deck[2].actual()), "3 r1 1 0|4 + 1k|6 + tc=1|");
    EXPECT_EQ(numbered(deck[4].actual()), "7 r2 1 0|8 + 2k|");
}

TEST(Deck, KeepsEveryLineWithItsNotesWhenStored) {
    Deck deck = readText("t\n+ x\nr1 1 0\n+ 1k\n* c\nr2 1 0\n+ 2k\n").deck;
    const DeckLine first = deck.front();
    deck.push_back({.text = "a text of its own", .lineNumber = 9});
    deck.push_back({.text = "", .lineNumber = 10});
    deck.push_back(first);
    // The stored form is a temporary that is gone after this statement, so the lines read back
    // must not depend on it.
    const Deck again = StoredDeck(deck).lines();
    ASSERT_EQ(numbered(again), numbered(deck));
    EXPECT_EQ(again[1].error(), "Illegal continuation line: ignored.");
    EXPECT_EQ(numbered(again[2].actual()), "3 r1 1 0|4 + 1k|");
    // A line that had no notes must come back with none, not with empty ones.
    EXPECT_EQ(again[3].notes, nullptr);
    EXPECT_EQ(numbered(again[4].actual()), "6 r2 1 0|7 + 2k|");
}

TEST(Deck, LinesShareTheirNotesOnlyUntilOneOfThemChangesThem) {
    DeckLine line{.text = "r1 1 0 1k"};
    line.editError() = "first";
    DeckLine copy = line;
    // Editing the copy must first part it from the notes it shares with the original; otherwise
    // "first" would change in both.
    copy.editError() += " and more";
    copy.editActual().push_back({.text = "r1 1 0", .lineNumber = 4});
    EXPECT_EQ(line.error(), "first");
    EXPECT_TRUE(line.actual().empty());
    EXPECT_EQ(copy.error(), "first and more");

    // Without a message or a physical line a line holds no notes at all.
    line.clearError();
    copy.clearError();
    // The message was all that the original's notes held, so they go with it. The copy still has a
    // physical line, so its notes stay.
    EXPECT_EQ(line.notes, nullptr);
    EXPECT_EQ(copy.error(), "");
    EXPECT_EQ(numbered(copy.actual()), "4 r1 1 0|");
}

TEST(Deck, GivesTheSameCircuitHoweverItIsLaidOut) {
    writeFile("outer", "d1 2 0 dmod\n.include inner\n");
    writeFile("inner", ".model dmod d\n+ is=1e-12\n+ n=2\n");
    const DeckResult plain = runDeck("v1 1 0 5\nr1 1 2 1k\nd1 2 0 dmod\n.model dmod d is=1e-12 n=2\n.op");
    for (const std::string_view text : {
             "t\r\nV1 1 0 5\r\nR1 1 2 1K\r\nD1 2 0 DMOD\r\n.model dmod d is=1e-12 n=2\r\n.op\r\n",
             "t\nv1 1\n+0\n+ 5\nr1 1 2 1k\nd1 2 0\n* note\n+ dmod\n.model dmod d is=\n+ 1e-12 n=2\n.op\n",
             "t\nv1 1 0 5\nr1 1 2 1k\n.include outer\n.op\n",
         }) {
        const DeckResult result = TestCircuit(readText(text).deck).run();
        ASSERT_TRUE(ranCleanly(result));
        // The values must be exactly equal, not just near: case, line endings, continuations and
        // nested includes may not change the circuit at all. One layout even splits "is=" from its
        // number.
        EXPECT_EQ(result.value("v(2)"), plain.value("v(2)")) << text;
    }
}

TEST(Deck, DropsAnIncludeThatFails) {
    writeFile("ping", ".include pong\n");
    writeFile("pong", ".include ./ping\n");
    std::filesystem::create_directory("folder");
    // ping includes pong, which includes ./ping, so the loop has to be noticed although the name
    // is spelled differently. The message uses the spelling that closed the loop.
    const std::pair<std::string_view, std::string_view> cases[]{
        {"deck.cir", "Error: .include loop: deck.cir\n"}, {"ping", "Error: .include loop: ./ping\n"},
        {"", "Error: .include filename missing\n"},       {"absent", "absent: No such file or directory\n"},
        {"folder", "folder: Is a directory\n"},
    };
    for (const auto& [name, message] : cases) {
        const Capture errors(cp_errorstream);
        const DeckReading reading = readText(txt_format("t\n.include %s\nlast\n", name));
        EXPECT_EQ(errors.text(), message);
        EXPECT_TRUE(reading.includeFailed) << name;
        // Reading goes on after the failed include, so the last line is still there.
        EXPECT_EQ(reading.deck.back().text, "last");
    }
}

TEST(Deck, KeepsALastLineWithoutNewline) {
    const Capture errors(cp_errorstream);
    // A line this long shows that its length is not cut to a fixed buffer; the missing newline
    // draws only a warning.
    const std::string longLine(100'000, 'x');
    EXPECT_EQ(readText("t\n" + longLine).deck.back().text, longLine);
    EXPECT_EQ(errors.text(), "Warning: premature EOF\n");
}

TEST(Deck, SeeksFilesOnlyAlongTheSearchPath) {
    // The first folder has a directory called a.cir, which must be passed over for the file in the
    // second.
    std::filesystem::create_directories("first/a.cir");
    std::filesystem::create_directory("second");
    writeFile("second/a.cir", "found\n");
    writeFile("here.cir", "");
    const SearchPath path = std::vector<std::string>{"first", "second"};
    EXPECT_EQ(inp_searchopen("a.cir", "r", path).path, "second/a.cir");
    // The current folder is not on the path, so a bare name is not found there. A name with a
    // folder in it, such as ./here.cir, is opened as it stands.
    EXPECT_FALSE(inp_searchopen("here.cir", "r", path).file);
    EXPECT_TRUE(inp_searchopen("./here.cir", "r", path).file);
    EXPECT_THAT(textOf(readText("t\n.include a.cir\n", path).deck), HasSubstr("found"));
}

TEST(Deck, FoldsCaseOutsideQuotes) {
    // Quotes turn into blanks and protect the case of what is between them, up to the end of the
    // line if the second is missing. Control characters except the tab become underscores, and
    // bytes above 0x7f stay as they are.
    const std::pair<std::string, std::string_view> cases[]{
        {"R1 \"Ab\" X", "r1  Ab  x"}, {"A \"Bc D", "a  Bc D"},
        {"A\tB\x01\x7f", "a\tb__"},   {"C1 10\xb5 \xc2\xa2", "c1 10\xb5 \xc2\xa2"},
        {"r1 1 0 1k", "r1 1 0 1k"},   {"\"", " "},
    };
    DeckTextPool pool;
    // The pair is copied, not bound by reference, because the second call folds the string in
    // place. Both forms of inp_foldcase must give the same result.
    for (auto [text, expected] : cases) {
        DeckText line = text;
        inp_foldcase(line, pool);
        EXPECT_EQ(line, expected) << text;
        inp_foldcase(text);
        EXPECT_EQ(text, expected);
    }
}

}  // namespace
}  // namespace zarel::test
