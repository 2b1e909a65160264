#include "netlist/symbols.h"

namespace zarel {

ParseSymbolTable nl_symtab_create(std::size_t lineCount) {
    ParseSymbolTable table;
    table.names.reserve(lineCount);
    table.nodes.reserve(lineCount);
    return table;
}

Uid nl_symtab_name(ParseSymbolTable& table, std::string_view name) {
    return Uid(&*findOrAdd(table.names, name));
}

Uid nl_symtab_findname(const ParseSymbolTable& table, std::string_view name) {
    const auto entry = table.names.find(name);
    return entry == table.names.end() ? Uid() : Uid(&*entry);
}

CircuitNode* nl_symtab_findnode(const ParseSymbolTable& table, std::string_view name) {
    const auto entry = table.nodes.find(name);
    return entry == table.nodes.end() ? nullptr : entry->second;
}

Uid nl_symtab_addnode(ParseSymbolTable& table, std::string_view name, CircuitNode*& node) {
    const auto entry = findOrAdd(table.nodes, name);
    if (!entry->second) entry->second = node;
    node = entry->second;
    return Uid(&entry->first);
}

void nl_symtab_dropname(ParseSymbolTable& table, Uid uid) {
    const auto entry = table.names.find(uid.text());
    if (entry != table.names.end() && Uid(&*entry) == uid) table.names.erase(entry);
}

void nl_symtab_dropnode(ParseSymbolTable& table, Uid uid) {
    const auto entry = table.nodes.find(uid.text());
    if (entry != table.nodes.end() && Uid(&entry->first) == uid) table.nodes.erase(entry);
}

Uid newUid(ParseSymbolTable& table, Uid parent, std::string_view name, UidKind kind, CircuitNode** node) {
    std::string text(parent.text());
    if (parent) text += '#';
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
