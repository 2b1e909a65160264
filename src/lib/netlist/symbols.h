// The names of one circuit. Each distinct text is kept once, and its address is the identifier that the engine uses.
// Nodes have a name space of their own.
#pragma once

#include <array>
#include <string_view>
#include <variant>

#include "engine/uid.h"
#include "util/hash_slots.h"
#include "util/text.h"

namespace zarel {

struct CircuitNode;
struct DeviceModel;

// It must outlive the circuit, the tasks and the runs that hold its identifiers. Moving it keeps them valid.
struct ParseSymbolTable {
    TextTable<std::monostate> names;
    TextTable<CircuitNode*> nodes;
    std::array<DeviceModel*, 'z' - 'a' + 1> defaultModels{};  // by element letter, made when first needed
};

// An empty table with room for a deck of that many lines.
ParseSymbolTable nl_symtab_create(std::size_t lineCount);

// The identifier of a name that is not a node's. The second form enters nothing, and gives none for a new name.
Uid nl_symtab_name(ParseSymbolTable& table, std::string_view name);
Uid nl_symtab_findname(const ParseSymbolTable& table, std::string_view name);

// The node of that name, or null.
CircuitNode* nl_symtab_findnode(const ParseSymbolTable& table, std::string_view name);

// Enters a node that the caller has. When the name is taken, `node` receives the one that has it.
Uid nl_symtab_addnode(ParseSymbolTable& table, std::string_view name, CircuitNode*& node);

// Remove this very identifier; one that only has the same text removes nothing.
void nl_symtab_dropname(ParseSymbolTable& table, Uid uid);
void nl_symtab_dropnode(ParseSymbolTable& table, Uid uid);

// The two slots of FrontEndCallbacks, once the caller has chosen the circuit's table.
Uid newUid(ParseSymbolTable& table, Uid parent, std::string_view name, UidKind kind, CircuitNode** node = nullptr);
void dropUid(ParseSymbolTable& table, Uid uid, UidKind kind);

}  // namespace zarel
