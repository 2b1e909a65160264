/*
 * Enters, finds and removes the names of one circuit, handing out the address of each stored text
 * as its identifier. Node names and other names go to separate tables, so the same text can have
 * one identifier in each. newUid and dropUid choose the table by kind, so an identifier must be
 * dropped with the kind it was made with.
 */
#include "netlist/symbols.h"

namespace zarel {

ParseSymbolTable nl_symtab_create(std::size_t lineCount) {
    ParseSymbolTable table;
    // Tasks, jobs and plots bring a few names of their own.
    constexpr std::size_t fewMore = 64;
    table.names.reserve(lineCount + fewMore);
    table.nodes.reserve(lineCount);
    return table;
}

namespace {

// Forgets the entry of this very identifier.
template <class Table>
void drop(Table& table, Uid uid) {
    const auto* entry = table.find(uid.text());
    // Finding the text is not enough: the stored address must match too, or an identifier from the
    // other table would remove a namesake here.
    if (entry && Uid(&entry->text) == uid) table.erase(*entry);
}

}  // namespace

Uid nl_symtab_name(ParseSymbolTable& table, std::string_view name) {
    return Uid(&table.names.findOrAdd(name).text);
}

Uid nl_symtab_findname(const ParseSymbolTable& table, std::string_view name) {
    const auto* entry = table.names.find(name);
    return entry ? Uid(&entry->text) : Uid();
}

CircuitNode* nl_symtab_findnode(const ParseSymbolTable& table, std::string_view name) {
    const auto* entry = table.nodes.find(name);
    return entry ? entry->value : nullptr;
}

Uid nl_symtab_addnode(ParseSymbolTable& table, std::string_view name, CircuitNode*& node) {
    auto& entry = table.nodes.findOrAdd(name);
    // A null value marks a name that has no node yet. A taken name keeps its node, and the
    // caller's pointer is redirected to it.
    if (!entry.value) entry.value = node;
    node = entry.value;
    return Uid(&entry.text);
}

void nl_symtab_dropname(ParseSymbolTable& table, Uid uid) {
    drop(table.names, uid);
}

void nl_symtab_dropnode(ParseSymbolTable& table, Uid uid) {
    drop(table.nodes, uid);
}

Uid newUid(ParseSymbolTable& table, Uid parent, std::string_view name, UidKind kind, CircuitNode** node) {
    std::string text(parent.text());
    if (parent) text += '#';
    // Parent "d1" and name "gate" give "d1#gate"; without a parent the name stands alone. For a
    // node, `node` must not be null, although that is its default.
    text += name;
    return kind == UidKind::Node ? nl_symtab_addnode(table, text, *node) : nl_symtab_name(table, text);
}

void dropUid(ParseSymbolTable& table, Uid uid, UidKind kind) {
    if (kind == UidKind::Node) {
        nl_symtab_dropnode(table, uid);
    } else {
        nl_symtab_dropname(table, uid);
    }
}

}  // namespace zarel
