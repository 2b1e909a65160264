/*
 * Checks the shell's number parser, wildcard matching, variables and keyword lists through their
 * public functions. Variables, settings and keywords are state that outlives a single call, so the
 * tests set up the names they need and read them back through the same interface.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "shell/keywords.h"
#include "shell/numparse.h"
#include "shell/settings.h"
#include "shell/variables.h"
#include "shell/wildcards.h"
#include "support/capture.h"

namespace zarel {
namespace {

TEST(Numbers, SuffixesGiveTheirDecimalValues) {
    // The exponent may have a fraction: 1e1.5 is 10^1.5 = 31.62. Letters after a suffix are
    // skipped, but a digit ends the number, so 2n2222 leaves "2222" to be read.
    const struct {
        std::string_view text;
        double value;
        std::string_view rest = "";
    } cases[] = {
        {"4.7f", 4.7e-15},
        {"33p", 33e-12},
        {"1.5N", 1.5e-9},
        {"3u", 3e-6},
        {"1M", 1e-3},
        {"1me", 1e-3},
        {"10mil", 254e-6},
        {"2.2k", 2.2e3},
        {"2.5MEG", 2.5e6},
        {"1.21g", 1.21e9},
        {"7t", 7e12},
        {"-2", -2},
        {"+.5e1", 5},
        {"1e-3k", 1e-3},
        {"1e", 1},
        {"1e1.5", 31.622776601683793},
        {"10ohms*2", 10, "*2"},
        {"2n2222", 2e-9, "2222"},
        {"6.62620e-34", 6.6262e-34},
    };
    for (const auto& [text, value, rest] : cases) {
        std::string_view cursor = text;
        EXPECT_NEAR(numparse(cursor).value_or(NAN), value, 1e-15 * std::abs(value)) << text;
        EXPECT_EQ(cursor, rest) << text;
    }
}

TEST(Numbers, WhatIsRefusedLeavesTheCursor) {
    // With wholeWord, 1k passes but 1kohm does not. The strict setting refuses letters straight
    // after the digits, as in 10ohms, yet accepts them after a suffix or an underscore.
    const struct {
        std::string_view text;
        bool wholeWord;
        bool strict;
        bool accepted;
    } cases[] = {
        {"", false, false, false},      {".x", false, false, false},   {"-", false, false, false},
        {"1k", true, false, true},      {"1kohm", true, false, false}, {"10ohms", false, true, false},
        {"10_ohms", false, true, true}, {"1kohm", false, true, true},
    };
    for (const auto& [text, wholeWord, strict, accepted] : cases) {
        const ScopedValue strictness(settings.strictnumparse, strict);
        std::string_view cursor = text;
        EXPECT_EQ(numparse(cursor, wholeWord).has_value(), accepted) << text;
        EXPECT_EQ(cursor, accepted ? "" : text);
    }
}

TEST(Wildcards, Match) {
    // A pattern has to cover the whole text, so r1 does not match r12. For *a*b against xaabab the
    // star must pass over the first b and try again to reach the end. A lone * does not match a
    // name that begins with a dot.
    const struct {
        std::string_view pattern;
        std::string_view text;
        bool matches;
    } cases[] = {
        {"r?", "r1", true},       {"r?", "r", false},       {"r*", "r", true},          {"r*", "q1", false},
        {"[a-c]z", "bz", true},   {"[^a-c]z", "bz", false}, {"[-x]", "-", false},       {"*", ".x", false},
        {"*a*b", "xaabab", true}, {"*a*b", "xaaba", false}, {"m*[13]", "m:x1:3", true}, {"r1", "r12", false},
    };
    for (const auto& [pattern, text, matches] : cases) {
        EXPECT_EQ(cp_patmatch(pattern, text), matches) << pattern << " against " << text;
    }

    const test::Capture errors(cp_errorstream);
    EXPECT_FALSE(cp_patmatch("*[ab", "xxa"));
    EXPECT_EQ(errors.text(), "Error: missing ].\n");
}

TEST(Variables, ConvertOnlyBetweenNumbersAndToText) {
    com_set({"real=-2.75", "huge=1e30", "text=\"a b\"", "flag"});
    // Conversion to int drops the fraction, -2.75 to -2, and holds a number that is too large at
    // INT_MAX.
    EXPECT_EQ(cp_getvar<int>("real"), -2);
    EXPECT_EQ(cp_getvar<int>("huge"), INT_MAX);
    EXPECT_EQ(cp_getvar<std::string>("real"), "-2.750000");
    EXPECT_EQ(cp_getvar<std::string>("text"), "a b");
    EXPECT_EQ(cp_getvar<double>("text"), std::nullopt);
    EXPECT_EQ(cp_getvar<int>("flag"), std::nullopt);
    EXPECT_TRUE(cp_getflag("flag"));
    EXPECT_FALSE(cp_getflag("real"));

    cp_vset("flag", false);
    EXPECT_EQ(findVariable("flag"), nullptr);
}

TEST(Keywords, StaySortedAndSurviveBeingParked) {
    for (const char* name : {"vdd", "vcc", "v1", "vdd"}) cp_addkword(KeywordClass::Nodes, name);
    // The swap returns the old tree and leaves the class empty; handing the tree back restores the
    // words, with vdd in it once.
    KeywordTree parked = cp_kwswapclass(KeywordClass::Nodes, {});
    EXPECT_EQ(cp_kwwords(KeywordClass::Nodes), WordChain{});

    cp_kwswapclass(KeywordClass::Nodes, std::move(parked));
    cp_kwremove(KeywordClass::Nodes, "vcc");
    EXPECT_EQ(cp_kwwords(KeywordClass::Nodes), (WordChain{"v1", "vdd"}));
}

}  // namespace
}  // namespace zarel
