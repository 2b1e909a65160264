// Numbers, tokens and names.
#include "netlist/tokens.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/circuit.h"
#include "engine/error_text.h"
#include "netlist/errors.h"
#include "netlist/symbols.h"

namespace zarel {
namespace {

TEST(Numbers, EqualTheirLiterals) {
    struct Case {
        std::string_view text;
        double value;
        std::string_view rest;
    };
    // An exponent and a suffix multiply, so 3.3e-1u is 0.33 * 1e-6 = 3.3e-7. M is 1e-3 in either
    // case and only meg means 1e6. Letters and digits after a suffix are skipped, which makes 4k7
    // equal 4e3. Separators around the number are consumed too, but an operator stays in the rest.
    const Case cases[]{
        {"+1e-3", 1e-3},
        {"1d-3", 1e-3},
        {"1D+3", 1e3},
        {"1e3k", 1e6},
        {"1meg", 1e6},
        {"1MEG", 1e6},
        {"1M", 1e-3},
        {"1me", 1e-3},
        {"1mil", 25.4e-6},
        {"3.3e-1u", 3.3e-7},
        {".5", 0.5},
        {"5.", 5},
        {".", 0},
        {"2volts", 2},
        {"4k7", 4e3},
        {"1e", 1},
        {"+-2", -2},
        {"2t", 2e12},
        {"2g", 2e9},
        {"100n", 1e-7},
        {"4.7p", 4.7e-12},
        {"1f", 1e-15},
        {"'12' x", 12, "x"},
        {"(=-5, x", -5, "x"},
        {"10-5", 10, "-5"},
        {"2k*3", 2e3, "*3"},
        {"1e-99999999999999999999", 0},
        {"0e999", 0},
    };
    for (const auto& [text, value, rest] : cases) {
        std::string_view cursor = text;
        // A refused number becomes NAN, which is near nothing, so the check fails instead of
        // reading an empty optional.
        EXPECT_NEAR(nl_parse_number(cursor).value_or(NAN), value, 1e-15 * std::abs(value)) << text;
        EXPECT_EQ(cursor, rest) << text;
    }
}

TEST(Numbers, LeaveOtherTokensToBeRead) {
    // A number that runs into a colon is the start of a name. The cursor must not move on refusal,
    // or the caller would read only part of that name.
    for (const std::string_view text : {"1:out", "1a:rmod", "abc", "-+2", "-", "*", ")", ""}) {
        std::string_view cursor = text;
        EXPECT_FALSE(nl_parse_number(cursor)) << text;
        EXPECT_EQ(cursor, text);
    }
}

TEST(Tokens, EndAtEverySeparator) {
    // Both functions advance the same cursor, so the second loop goes on where the first stopped.
    // An empty token marks the end.
    std::string_view cursor = " a=b\t(c , d)'e f' \"g\"h";
    for (const std::string_view expected : {"a", "b", "c", "d"}) EXPECT_EQ(nl_get_token(cursor), expected);
    for (const std::string_view expected : {"e", "f'", "g", "h", ""}) EXPECT_EQ(nl_get_string_token(cursor), expected);
}

TEST(Symbols, KeepEachNameOnce) {
    ParseSymbolTable table = nl_symtab_create(1);
    const Uid parent = nl_symtab_name(table, "m1");
    for (int i = 0; i < 100; ++i) nl_symtab_name(table, std::to_string(i));
    EXPECT_EQ(newUid(table, {}, "m1", UidKind::Instance), parent);

    CircuitNode first;
    CircuitNode second;
    CircuitNode* node = &first;
    const Uid drain = newUid(table, parent, "drain", UidKind::Node, &node);
    EXPECT_EQ(drain.text(), "m1#drain");
    // node is both input and output: the name exists already, so the call returns the old
    // identifier and replaces &second with the node stored first.
    node = &second;
    EXPECT_EQ(newUid(table, parent, "drain", UidKind::Node, &node), drain);
    EXPECT_EQ(node, &first);

    // A name and a node with one text are two identifiers.
    const Uid namesake = nl_symtab_name(table, "m1#drain");
    // The kind has to fit for anything to be dropped. These two calls each give the wrong one, so
    // both identifiers are still found; the pair with the kinds exchanged removes them.
    dropUid(table, namesake, UidKind::Node);
    dropUid(table, drain, UidKind::Output);
    EXPECT_EQ(nl_symtab_findnode(table, "m1#drain"), &first);
    EXPECT_EQ(nl_symtab_findname(table, "m1#drain"), namesake);
    dropUid(table, drain, UidKind::Node);
    dropUid(table, namesake, UidKind::Output);
    EXPECT_FALSE(nl_symtab_findnode(table, "m1#drain"));
    EXPECT_FALSE(nl_symtab_findname(table, "m1#drain"));
}

TEST(ErrorReports, GiveTheEnginesDetailOnce) {
    const ErrorCode code = failWith(Singular, "trouble with node \"1\"");
    EXPECT_EQ(nl_error_report(Ok), "");
    EXPECT_EQ(nl_error_report(code), "Matrix is singular\ntrouble with node \"1\"\n");
    // The first report used up the detail that failWith had stored, so the same code now gives its
    // general text alone.
    EXPECT_EQ(nl_error_report(code), "Matrix is singular\n");
    EXPECT_EQ(nl_error_report(ErrorCode{12}), "Unknown error code\n");
}

}  // namespace
}  // namespace zarel
