/*
 * Parses a whole deck or a single command card, and answers queries for instance parameters. For a
 * deck, the model cards are gathered before the loop over the lines begins, so an element may name
 * a model whose card comes later. The loop then sends each line, by its first character, to the
 * element or the dot-card parser.
 */
#include "netlist/parse.h"

#include <memory_resource>

#include "engine/simulator.h"
#include "netlist/dot_cards.h"
#include "netlist/elements.h"
#include "netlist/tokens.h"

namespace zarel {
namespace {

void nl_parse_elements(const ParseTarget& target, std::span<DeckLine> lines, ModelCards& models) {
    const ErrorCode groundError = nl_symtab_ground(target);
    // A ground node that exists already is fine. The message needs a line to hang on, so an empty
    // deck gets none.
    if (groundError != Ok && groundError != Exists && !lines.empty()) {
        nl_append_error(lines.front().editError(), "can't insert internal ground node in symbol table!\n");
    }

    for (DeckLine& line : lines) {
        const Card card{target, line};
        // Element lines begin in the first column; an indented line is passed over.
        if (line.text.empty() || line.text.front() == '*' || isBlank(line.text.front())) continue;
        if (line.text.front() != '.') {
            nl_parse_element(card, models);
        } else if (nl_parse_dot_card(card, UnknownNodes::Made)) {
            return;
        }
    }
}

}  // namespace

void nl_parse_deck(const ParseTarget& target, std::span<DeckLine> lines) {
    // Declared before the map whose entries it holds, so that it is destroyed after it.
    std::pmr::monotonic_buffer_resource cardMemory;
    ModelCards models = nl_parse_models(target, lines, cardMemory);
    nl_parse_elements(target, lines, models);
}

std::string nl_parse_command(const ParseTarget& target, std::string_view card) {
    DeckLine line{.text = std::string(card)};
    nl_parse_dot_card({target, line}, UnknownNodes::Refused);
    return line.error();
}

std::optional<ParamValue> nl_ask_inst_param(const SimulatorInfo& simulator, const SimCircuit& ckt, Uid name,
                                            DeviceInstance*& instance, std::string_view keyword) {
    // Once `instance` is set, `name` is not looked at again; asking for another device takes a
    // null pointer.
    if (!instance) instance = simulator.CKTlookupInstance(ckt, anyType, name);
    if (!instance) return std::nullopt;
    const ParamInfo* row =
        findParam(simulator.devices[instance->model->type]->instanceParams, keyword, ParamFlags::Ask);
    if (!row) return std::nullopt;
    return simulator.CKTgetInstParam(ckt, *instance, row->id);
}

}  // namespace zarel
