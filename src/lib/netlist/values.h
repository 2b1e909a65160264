// What all card parsers share: a card being read, its nodes, and the values of its parameters.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "netlist/errors.h"
#include "netlist/parse.h"

namespace zarel {

inline constexpr std::string_view groundName = "0";

struct Card {
    const ParseTarget& target;
    DeckLine& line;
    std::string_view cursor = line.text;  // what has not been read yet

    void complain(std::string_view message) const {
        if (!message.empty()) nl_append_error(line.editError(), message);
    }

    // Adds the text of a code other than Ok.
    void check(ErrorCode code) const {
        if (code != Ok) complain(nl_error_report(code));
    }
};

// The place of the device type or analysis of that name in the simulator's table.
template <class Type>
std::optional<int> indexByName(std::span<const Type* const> table, std::string_view name) {
    for (int index = 0; index < std::ssize(table); ++index) {
        if (table[index]->name == name) return index;
    }
    return std::nullopt;
}

std::optional<int> nl_device_index(const ParseTarget& target, std::string_view name);

// The node of that name, made when there is none yet.
CircuitNode& nl_symtab_node(const ParseTarget& target, std::string_view name);

// Gives the circuit's ground its name.
ErrorCode nl_symtab_ground(const ParseTarget& target);

// Reads a value of the type: nothing for a flag, 0 for a missing number, and as many numbers as follow for a list.
// None for a bad expression, a number that is too large for an integer, and a type that cards cannot give.
std::optional<ParamValue> nl_get_value(const ParseTarget& target, std::string_view& cursor, ParamFlags type);

}  // namespace zarel
