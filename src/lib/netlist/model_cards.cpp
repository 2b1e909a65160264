/*
 * Handles model cards in two stages. nl_parse_models goes over the deck, picks each card's device
 * type and reserves room in the circuit; nl_find_model makes a model when its name is first asked
 * for, and keeps either the model or the failure in the card for later calls. A card points to its
 * deck line, which is read again at that moment, so the lines must stay in place until then.
 */
#include "netlist/model_cards.h"

#include <algorithm>
#include <array>
#include <functional>

#include "engine/simulator.h"
#include "netlist/tokens.h"
#include "netlist/values.h"

namespace zarel {
namespace {

struct ModelLevel {
    int level;
    std::string_view deviceType;
    std::string_view shownAs = deviceType;
};

// The device types that a type keyword selects among.
struct ModelFamily {
    // A family with one keyword leaves the other empty, which is why familyOf turns an empty
    // keyword away: it would match the family of "d".
    std::array<std::string_view, 2> keywords;
    std::span<const ModelLevel> levels;  // where there is only one, the card's level is not looked at
    std::string_view otherLevels;        // the message for them
};

constexpr ModelLevel bipolarLevels[]{{1, "BJT"}, {2, "BJT2"}};
constexpr ModelLevel jfetLevels[]{{1, "JFET"}, {2, "JFET2"}};
// Levels 10 to 13 pass nl_scan_level but have no row, so a card with level 12 gets the family's
// message and no type.
constexpr ModelLevel mosLevels[]{
    {1, "Mos1", "MOS1"}, {2, "Mos2", "MOS2"}, {3, "Mos3", "MOS3"}, {4, "KORM1"},  {5, "KORM2"},  {6, "Mos6", "MOS6"},
    {7, "MOS7"},         {8, "KORM3"},        {9, "K3SOI"},        {14, "KORM4"}, {60, "MOS60"},
};
constexpr ModelLevel diode[]{{1, "Diode"}};
constexpr ModelLevel mesfet[]{{1, "MES"}};
constexpr ModelLevel rcLine[]{{1, "URC"}};
constexpr ModelLevel resistor[]{{1, "Resistor"}};
constexpr ModelLevel capacitor[]{{1, "Capacitor"}};
constexpr ModelLevel voltageSwitch[]{{1, "Switch"}};
constexpr ModelLevel currentSwitch[]{{1, "CSwitch"}};
constexpr ModelLevel lossyLine[]{{1, "LTRA"}};

constexpr ModelFamily families[]{
    {{"npn", "pnp"}, bipolarLevels, "Only BJT levels 1 and 2 are supported in this binary\n"},
    {{"njf", "pjf"}, jfetLevels, "Only JFET device levels 1-2 are supported in this binary\n"},
    {{"nmos", "pmos"}, mosLevels, "Only MOS device levels 1-14 and 60 are supported in this binary\n"},
    {{"nmf", "pmf"}, mesfet},
    {{"d"}, diode},
    {{"urc"}, rcLine},
    {{"r"}, resistor},
    {{"c"}, capacitor},
    {{"sw"}, voltageSwitch},
    {{"csw"}, currentSwitch},
    {{"ltra"}, lossyLine},
};

const ModelFamily* familyOf(std::string_view keyword) {
    if (keyword.empty()) return nullptr;
    for (const ModelFamily& family : families) {
        if (std::ranges::find(family.keywords, keyword) != family.keywords.end()) return &family;
    }
    return nullptr;
}

// The level must be written exactly as one of the known numbers.
int nl_scan_level(std::string_view text) {
    constexpr std::string_view keyword = "level";
    constexpr int highestInSequence = 14;
    constexpr int isolatedLevel = 60;
    const std::size_t at = text.find(keyword);
    if (at == text.npos) return 1;

    text.remove_prefix(at + keyword.size());
    const auto delimits = [](char c) { return isSeparator(c) || c == '+'; };
    takeWhile(text, delimits);
    const std::string_view written = takeWhile(text, std::not_fn(delimits));
    const int level = txt_scanuint(written);
    const bool known = (level >= 1 && level <= highestInSequence) || level == isolatedLevel;
    // Comparing with the number's own digits rejects other spellings: 08 and 3.0 both fall back to
    // 14. On a bipolar card 14 has no row, so selectType then complains as well.
    if (known && written == std::to_string(level)) return level;
    printOut("illegal argument to 'level' - KORM4 assumed\n");
    return highestInSequence;
}

std::optional<int> selectType(const Card& card, const ModelFamily& family) {
    const int wanted = family.levels.size() > 1 ? nl_scan_level(card.cursor) : 1;
    const auto level = std::ranges::find(family.levels, wanted, &ModelLevel::level);
    if (level == family.levels.end()) {
        card.complain(family.otherLevels);
        return std::nullopt;
    }
    const std::optional<int> type = nl_device_index(card.target, level->deviceType);
    if (!type) card.complain(txt_format("Device type %s not available in this binary\n", level->shownAs));
    return type;
}

void nl_parse_model_card(Card card, ModelCards& cards) {
    nl_get_token(card.cursor);
    const std::string_view name = nl_get_token(card.cursor);
    const std::string_view keyword = nl_get_token(card.cursor);
    if (const ModelFamily* family = familyOf(keyword)) {
        // The first card of a name wins; a later one is dropped, though selectType has already run
        // and may have complained about it. A type that cannot be had is stored as missing, which
        // lets nl_find_model tell it from an unknown name.
        cards.try_emplace(name, ModelCard{&card.line, selectType(card, *family)});
    } else {
        card.complain(txt_format("unknown model type %s - ignored\n", keyword));
    }
}

// The type keyword is a flag of the model, and is set with the other parameters.
ErrorCode setModelParams(Card card, DeviceModel& model) {
    const SimulatorInfo& simulator = card.target.simulator;
    nl_get_token(card.cursor);
    nl_get_token(card.cursor);
    while (const std::optional<std::string_view> keyword = nextToken(card.cursor)) {
        if (const ParamInfo* row = findParam(simulator.devices[model.type]->modelParams, *keyword)) {
            const std::optional<ParamValue> value = nl_get_value(card.target, card.cursor, row->type());
            // A value that cannot be read counts as BadValue. The first error ends the card, with
            // the parameters before it already set.
            if (const ErrorCode error = value ? simulator.CKTsetModelParam(model, row->id, *value) : BadValue) {
                return error;
            }
        } else if (keyword == "level") {
            // selectType has already used the level; its number is consumed here so that it is not
            // taken for the next keyword.
            nl_parse_number(card.cursor);
        } else {
            card.complain(txt_format("unrecognized parameter (%s) - ignored\n", *keyword));
        }
    }
    return Ok;
}

// Needs a card with a type index, and leaves it with either a model or a failure.
void makeModel(const ParseTarget& target, std::string_view name, ModelCard& card) {
    auto [model, error] =
        target.simulator.CKTaddModel(target.ckt, *card.typeIndex, nl_symtab_name(target.symbols, name));
    if (!error) error = setModelParams({target, *card.line}, *model);
    if (error) {
        // The report uses up the engine's detail about the failure, so the text is kept for later
        // lookups.
        card.failure = nl_error_report(error);
    } else {
        card.model = model;
    }
}

// Each card may become a model, so the circuit makes room for all of them at once.
void reserveModels(const ParseTarget& target, const ModelCards& cards) {
    std::vector<std::size_t> cardsOfType(target.simulator.devices.size());
    for (const auto& [name, card] : cards) {
        // A card without a type cannot become a model and takes no room.
        if (card.typeIndex) ++cardsOfType[*card.typeIndex];
    }
    for (std::size_t type = 0; type < cardsOfType.size(); ++type) {
        if (cardsOfType[type] > 0) {
            target.simulator.CKTreserveModels(target.ckt, static_cast<int>(type), cardsOfType[type]);
        }
    }
}

}  // namespace

ModelCards nl_parse_models(const ParseTarget& target, std::span<DeckLine> lines, std::pmr::memory_resource& memory) {
    const auto isModelCard = [](const DeckLine& line) { return modelCardName(line.text).has_value(); };
    ModelCards cards(&memory);
    // Counting first lets the map get its room in one go. The memory resource must outlive the
    // returned map.
    cards.reserve(std::ranges::count_if(lines, isModelCard));
    for (DeckLine& line : lines) {
        if (isModelCard(line)) nl_parse_model_card({target, line}, cards);
    }
    reserveModels(target, cards);
    return cards;
}

bool isMosfetType(std::string_view deviceType) {
    // Compares with the names used for the device lookup, not the shown ones: "Mos1" is found and
    // "MOS1" is not.
    return std::ranges::find(mosLevels, deviceType, &ModelLevel::deviceType) != std::end(mosLevels);
}

ModelLookup nl_find_model(const ParseTarget& target, ModelCards& cards, std::string_view name) {
    const auto entry = cards.find(name);
    if (entry == cards.end()) {
        return {.message = txt_format(" unable to find definition of model %s - default assumed \n", name)};
    }
    ModelCard& card = entry->second;
    if (!card.typeIndex) return {.message = txt_format("Unknown device type for model %s \n", name)};
    // Both being empty means that no attempt has been made. A failed card is not tried again, so
    // CKTaddModel runs at most once for it.
    if (!card.model && card.failure.empty()) makeModel(target, name, card);
    return {card.model, card.failure};
}

}  // namespace zarel
