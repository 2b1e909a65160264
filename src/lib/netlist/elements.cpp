#include "netlist/elements.h"

#include <algorithm>
#include <array>

#include "engine/simulator.h"
#include "netlist/tokens.h"

namespace zarel {
namespace {

struct ElementKind;

// An element line, and what has been read of it.
struct Element : Card {
    ModelCards& models;
    const ElementKind& kind;
    int type;  // the kind's place in the device table
    std::array<CircuitNode*, maxTerminals> nodes{};
    std::size_t nodeCount = 0;
    std::optional<double> value;  // one that stands before the model
};

struct ElementKind {
    char letter;
    std::string_view deviceType;
    std::size_t nodeCount;

    // Reads up to the parameters and chooses the model; null, after a message, when no instance can be made.
    DeviceModel* (*readModel)(Element& element);

    std::string_view leadingKeyword;                 // what a value without a keyword sets
    std::array<std::string_view, 2> deviceKeywords;  // what the names of other devices after the nodes set
    std::string_view shownAs = deviceType;
};

// A line that lacks a node makes none, so that it leaves nothing floating in the circuit.
bool readNodes(Element& element, std::size_t count) {
    std::array<std::string_view, maxTerminals> buffer;
    const std::span names(buffer.data(), count);
    for (std::string_view& name : names) {
        name = nl_get_token(element.cursor);
        if (name.empty()) {
            element.complain(txt_format("Error: too few nodes: %s\n", element.line.text));
            return false;
        }
    }
    for (const std::string_view name : names)
        element.nodes[element.nodeCount++] = &nl_symtab_node(element.target, name);
    return true;
}

// Models.

// Shared by all elements of the letter that have no usable card, and named by the letter in upper case.
DeviceModel* defaultModel(Element& element) {
    const ParseTarget& target = element.target;
    DeviceModel*& model = target.symbols.defaultModels[element.kind.letter - 'A'];
    if (!model) {
        const Uid name = newUid(target.symbols, {}, {&element.kind.letter, 1}, UidKind::Model);
        const Made<DeviceModel> made = target.simulator.CKTaddModel(target.ckt, element.type, name);
        element.check(made.error);
        model = made.record;
    }
    return model;
}

// A MOSFET takes a model of any level that the program has.
bool suits(const Element& element, const DeviceModel& model) {
    if (element.kind.letter != 'M') return model.type == element.type;
    return isMosfetType(element.target.simulator.devices[model.type]->name);
}

DeviceModel* namedModel(Element& element) {
    const ModelLookup found = nl_find_model(element.target, element.models, nl_get_token(element.cursor));
    element.complain(found.message);
    if (!found.model) return defaultModel(element);
    if (suits(element, *found.model)) return found.model;
    element.complain("incorrect model type");
    return nullptr;
}

// Where the model is optional, the next token may already be the keyword of a parameter.
DeviceModel* modelUnlessKeyword(Element& element) {
    std::string_view rest = element.cursor;
    const std::string_view token = nl_get_token(rest, Gobble::No);
    const ParamTable params = element.target.simulator.devices[element.type]->instanceParams;
    const bool isKeyword = !element.models.contains(token) && (rest.starts_with('=') || findParam(params, token));
    return isKeyword ? defaultModel(element) : namedModel(element);
}

// A value, a model, or both.
DeviceModel* resistorModel(Element& element) {
    element.value = nl_parse_number(element.cursor);
    return hasToken(element.cursor) ? modelUnlessKeyword(element) : defaultModel(element);
}

// A value or a model.
DeviceModel* capacitorModel(Element& element) {
    element.value = nl_parse_number(element.cursor);
    return element.value ? defaultModel(element) : modelUnlessKeyword(element);
}

// The substrate is the ground unless a fourth node stands before the model.
DeviceModel* bipolarModel(Element& element) {
    if (element.models.contains(peekToken(element.cursor))) {
        element.nodes[element.nodeCount++] = &nl_symtab_node(element.target, groundName);
    } else if (!readNodes(element, 1)) {
        return nullptr;
    }
    return namedModel(element);
}

// A model that comes later than the fifth place means more nodes than any of our levels has.
DeviceModel* mosfetModel(Element& element) {
    constexpr std::size_t mostNodes = 7;
    std::string_view rest = element.cursor;
    for (std::size_t nodes = element.nodeCount; nodes <= mostNodes; ++nodes) {
        if (!nl_find_model(element.target, element.models, nl_get_token(rest)).model) continue;
        if (nodes == element.nodeCount) break;
        element.complain(txt_format("only level 9 K3SOI can have %d nodes", nodes));
        return nullptr;
    }
    return namedModel(element);
}

constexpr ElementKind kinds[]{
    {'B', "ASRC", 2, defaultModel, {}, {}, "Asource"},
    {'C', "Capacitor", 2, capacitorModel, "capacitance"},
    {'D', "Diode", 2, namedModel, "area"},
    {'E', "VCVS", 4, defaultModel, "gain"},
    {'F', "CCCS", 2, defaultModel, "gain", {"control"}},
    {'G', "VCCS", 4, defaultModel, "gain"},
    {'H', "CCVS", 2, defaultModel, "gain", {"control"}},
    {'I', "Isource", 2, defaultModel, "dc"},
    {'J', "JFET", 3, namedModel, "area"},
    {'K', "mutual", 0, defaultModel, "coefficient", {"inductor1", "inductor2"}},
    {'L', "Inductor", 2, defaultModel, "inductance"},
    {'M', "Mos1", 4, mosfetModel, {}, {}, "MOS1"},
    {'O', "LTRA", 4, namedModel, {}, {}, "LossyXmissionLine"},
    {'Q', "BJT", 3, bipolarModel, "area"},
    {'R', "Resistor", 2, resistorModel, "resistance"},
    {'S', "Switch", 4, namedModel},
    {'T', "Tranline", 4, defaultModel},
    {'U', "URC", 3, namedModel},
    {'V', "Vsource", 2, defaultModel, "dc"},
    {'W', "CSwitch", 2, namedModel, {}, {"control"}},
    {'Z', "MES", 3, namedModel, "area"},
};

// Parameters.

ParamTable paramsOf(const Element& element, const DeviceInstance& instance) {
    return element.target.simulator.devices[instance.model->type]->instanceParams;
}

void nl_set_inst_param(const Element& element, DeviceInstance& instance, std::string_view keyword,
                       const ParamValue& value) {
    const ParamInfo* row = findParam(paramsOf(element, instance), keyword);
    element.check(row ? element.target.simulator.CKTsetInstParam(instance, row->id, value) : BadParam);
}

// The first fault drops the rest of the line.
void nl_parse_inst_params(Element& element, DeviceInstance& instance) {
    while (const std::optional<std::string_view> keyword = nextToken(element.cursor)) {
        const ParamInfo* row = findParam(paramsOf(element, instance), *keyword);
        if (!row) return element.complain(txt_format(" unknown parameter (%s) \n", *keyword));

        const std::optional<ParamValue> value = nl_get_value(element.target, element.cursor, row->type());
        const ErrorCode error = value ? element.target.simulator.CKTsetInstParam(instance, row->id, *value) : BadValue;
        if (error) return element.check(error);
    }
}

void setValues(Element& element, DeviceInstance& instance) {
    const std::string_view keyword = element.kind.leadingKeyword;
    if (element.value) nl_set_inst_param(element, instance, keyword, *element.value);

    const std::optional<double> leading = nl_parse_number(element.cursor);
    nl_parse_inst_params(element, instance);
    if (!leading) return;
    if (!keyword.empty()) {
        nl_set_inst_param(element, instance, keyword, *leading);
    } else if (element.kind.letter == 'M') {
        element.complain(" error:  no unlabeled parameter permitted on mosfet\n");
    }
}

void parseElement(Element element) {
    const ParseTarget& target = element.target;
    const ElementKind& kind = element.kind;

    // The fields up to the model.
    const Uid name = nl_symtab_name(target.symbols, nl_get_token(element.cursor));
    if (!readNodes(element, kind.nodeCount)) return;
    std::array<Uid, 2> devices;
    for (std::size_t i = 0; i < devices.size() && !kind.deviceKeywords[i].empty(); ++i) {
        devices[i] = nl_symtab_name(target.symbols, nl_get_token(element.cursor));
    }
    DeviceModel* model = kind.readModel(element);
    if (!model) return;

    // A name that is taken gives the existing instance, which is connected and set anew.
    const auto [instance, error] = target.simulator.CKTaddInstance(target.ckt, *model, name);
    element.check(error);
    if (!instance) return;
    for (std::size_t i = 0; i < element.nodeCount; ++i) {
        element.check(target.simulator.CKTattach(*instance, static_cast<int>(i + 1), *element.nodes[i]));
    }
    for (std::size_t i = 0; i < devices.size() && devices[i]; ++i) {
        nl_set_inst_param(element, *instance, kind.deviceKeywords[i], devices[i]);
    }
    setValues(element, *instance);
}

}  // namespace

void nl_parse_element(const Card& card, ModelCards& models) {
    const char letter = toLower(card.cursor.front());
    const auto kind = std::ranges::find(kinds, letter, [](const ElementKind& row) { return toLower(row.letter); });
    if (kind == std::end(kinds)) return card.complain(" unknown device type - error \n");

    const std::optional<int> type = nl_device_index(card.target, kind->deviceType);
    if (!type) return card.complain(txt_format("Device type %s not supported by this binary\n", kind->shownAs));
    parseElement({card, models, *kind, *type});
}

}  // namespace zarel
