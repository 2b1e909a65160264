// The ".model" cards of a deck. They are noted before any element is read, but a card becomes a model of the circuit
// only when the first element names it.
#pragma once

#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "netlist/parse.h"

namespace zarel {

struct ModelCard {
    DeckLine* line;
    std::optional<int> typeIndex;  // none when the program lacks the type that the card asks for
    DeviceModel* model = nullptr;  // once it has been made
    std::string failure;           // why it could not be made
};

// By the name on the card's line, which must stay as it is while the cards live. Of two with one name, the first.
using ModelCards = std::pmr::unordered_map<std::string_view, ModelCard>;

// The cards of the lines. They live only as long as the deck is parsed, so their entries come from `memory`, which
// hands out one large block after another and frees them all at once.
ModelCards nl_parse_models(const ParseTarget& target, std::span<DeckLine> lines, std::pmr::memory_resource& memory);

// A card's model, or else the message for the element that asked for it.
struct ModelLookup {
    DeviceModel* model = nullptr;
    std::string message;
};

ModelLookup nl_find_model(const ParseTarget& target, ModelCards& cards, std::string_view name);

// Whether a ".model" card of type "nmos" or "pmos" may select the device type of that name at some level.
bool isMosfetType(std::string_view deviceType);

}  // namespace zarel
