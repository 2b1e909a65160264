/*
 * Reads parameter values from a card according to their declared type, and ties node names in the
 * symbol table to nodes in the engine. nl_get_value does the dispatch: numbers come from the token
 * readers, nodes and instance names pass through the symbol table, and expressions go to the
 * expression parser.
 */
#include "netlist/values.h"

#include "engine/simulator.h"
#include "netlist/expr/parser.h"
#include "netlist/tokens.h"
#include "util/numbers.h"

namespace zarel {
namespace {

std::vector<double> readReals(std::string_view& cursor) {
    // The first token that is no number ends the list and stays at the cursor, so the parameter
    // name after a list can still be read. The list may be empty.
    std::vector<double> reals;
    while (const std::optional<double> number = nl_parse_number(cursor)) reals.push_back(*number);
    return reals;
}

std::optional<std::vector<int>> readIntegers(std::string_view& cursor) {
    std::vector<int> integers;
    for (const double real : readReals(cursor)) {
        // One value that does not fit spoils the whole list, though the cursor has already passed
        // all its numbers.
        const std::optional<int> integer = truncatedToInt(real);
        if (!integer) return std::nullopt;
        integers.push_back(*integer);
    }
    return integers;
}

}  // namespace

std::optional<int> nl_device_index(const ParseTarget& target, std::string_view name) {
    return indexByName(target.simulator.devices, name);
}

CircuitNode& nl_symtab_node(const ParseTarget& target, std::string_view name) {
    auto& [storedName, node] = target.symbols.nodes.findOrAdd(name);
    // The name must be in the table first, because the engine receives the address of the stored
    // text as the node's identifier. `node` refers to the table entry, so the assignment records
    // the new node there.
    if (!node) node = &target.simulator.CKTaddNode(target.ckt, Uid(&storedName));
    return *node;
}

ErrorCode nl_symtab_ground(const ParseTarget& target) {
    auto& [storedName, node] = target.symbols.nodes.findOrAdd(groundName);
    const auto [ground, error] = target.simulator.CKTgetGround(target.ckt, Uid(&storedName));
    // Stored whatever the error code says, so a later lookup of "0" finds the node the engine
    // returned.
    node = ground;
    return error;
}

std::optional<ParamValue> nl_get_value(const ParseTarget& target, std::string_view& cursor, ParamFlags type) {
    using enum ParamFlags;
    if (type == (List | Real)) return readReals(cursor);
    if (type == (List | Integer)) return readIntegers(cursor);
    switch (type) {
        case Flag: return 1;
        case Integer: return truncatedToInt(nl_parse_number(cursor).value_or(0));
        case Real: return nl_parse_number(cursor).value_or(0);
        case Node: return &nl_symtab_node(target, nl_get_token(cursor));
        case String: return std::string(nl_get_string_token(cursor));
        case Instance: return nl_symtab_name(target.symbols, nl_get_token(cursor));
        case Tree:
            if (ExprTreeRef tree = et_build(target, cursor)) return tree;
            return std::nullopt;
        default: return std::nullopt;
    }
}

}  // namespace zarel
