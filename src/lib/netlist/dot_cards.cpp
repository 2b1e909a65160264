/*
 * Handles one control line by its first word: initial node values and options go to the simulator,
 * analysis cards to their own parser, and the remaining words only earn a message from a table.
 * The words are compared exactly and in lower case, so the text has to be folded before it gets
 * here. The helpers move the card's cursor along the line and report faults on the card; the
 * caller learns only whether the deck ends here.
 */
#include "netlist/dot_cards.h"

#include <algorithm>

#include "engine/simulator.h"
#include "netlist/tokens.h"

namespace zarel {
namespace {

// A card that builds nothing here.
struct IdleCard {
    std::string_view word;
    // Empty for .model and .probe, which have nothing to say.
    std::string_view message;
};

constexpr std::string_view obsolete = " Warning: obsolete control card - ignored \n";
constexpr std::string_view useFourier = "Use fourier command to obtain fourier analysis\n";
constexpr std::string_view unexpanded = " Warning: Subcircuits not yet implemented - ignored \n";

constexpr IdleCard idleCards[]{
    {".model"},
    {".probe"},
    {".width", obsolete},
    {".print", obsolete},
    {".plot", obsolete},
    {".temp", " Warning: .TEMP card obsolete - use .options TEMP and TNOM\n"},
    {".four", useFourier},
    {".fourier", useFourier},
    {".subckt", unexpanded},
    {".ends", unexpanded},
    {".sens", "Sensitivity unsupported.\n"},
};

// Any number of "v(node)=value". The card's word is also the name of the node parameter.
void parseNodeValues(Card& card, std::string_view keyword) {
    const SimulatorInfo& simulator = card.target.simulator;
    const ParamInfo* row = findParam(simulator.nodeParams, keyword);
    if (!row) return card.complain(txt_format("%s unknown to simulator. \n", keyword));

    // One round takes three tokens: for ".ic v(3)=5" they are v, 3 and 5. A syntax error ends the
    // card, but the pairs before it are already set.
    while (const std::optional<std::string_view> word = nextToken(card.cursor)) {
        const std::string_view name = nl_get_token(card.cursor);
        if (!txt_ciequal(*word, "v") || name.empty()) {
            return card.complain(txt_format(" Error: .%s syntax error.\n", keyword));
        }
        // A missing number counts as 0.
        const double value = nl_parse_number(card.cursor).value_or(0);
        card.check(simulator.CKTsetNodeParam(nl_symtab_node(card.target, name), row->id, value));
    }
}

void parseOption(Card& card, ParamTable options, std::string_view keyword) {
    // A row that can only be asked is a statistic, not an option.
    const auto row = std::ranges::find_if(options, [&](const ParamInfo& option) {
        // Set alone, both flags or neither of them pass; Ask alone does not. A row with neither is
        // let through so that it gets the "not yet implemented" message below.
        return option.keyword == keyword && (option.flags & ParamFlags::SetAsk) != ParamFlags::Ask;
    });
    if (row == options.end()) return card.complain(" Error: unknown option - ignored\n");

    // Read before the flags are tested, so that the value of an option that cannot be set is not
    // taken for the next keyword.
    const std::optional<ParamValue> value = nl_get_value(card.target, card.cursor, row->type());
    if (!has(row->flags, ParamFlags::Set)) {
        card.complain(txt_format(" Warning: %s not yet implemented - ignored \n", keyword));
    } else if (!value || card.target.simulator.setAnalysisParm(card.target.task, row->id, *value) != Ok) {
        card.complain(txt_format("Warning:  can't set optione %s\n", keyword));
    }
}

void nl_parse_options(Card& card) {
    const AnalysisTable analyses = card.target.simulator.analyses;
    const std::optional<int> type = indexByName(analyses, "options");
    if (!type) return card.complain("errr:  analysis options table not found\n");
    while (const std::optional<std::string_view> keyword = nextToken(card.cursor)) {
        parseOption(card, analyses[*type]->params, *keyword);
    }
}

}  // namespace

bool nl_parse_dot_card(Card card, UnknownNodes unknownNodes) {
    const std::string_view word = nl_get_token(card.cursor);
    if (word == ".end") return true;

    if (word == ".ic" || word == ".nodeset") {
        parseNodeValues(card, word.substr(1));
    } else if (word == ".options" || word == ".option" || word == ".opt") {
        nl_parse_options(card);
    } else if (!parseAnalysisCard(card, word, unknownNodes)) {
        // Sought only once the analysis parser has declined the word.
        const auto idle = std::ranges::find(idleCards, word, &IdleCard::word);
        card.complain(idle == std::end(idleCards) ? " unimplemented control card - error \n" : idle->message);
    }
    return false;
}

}  // namespace zarel
