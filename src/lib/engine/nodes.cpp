// The nodes of the circuit database: one for each unknown, numbered in the order in which they are made.
#include "engine/database.h"
#include "engine/front_end.h"
#include "engine/param_rows.h"
#include "engine/task.h"

namespace zarel {
namespace {

void setKind(CircuitNode& node, int kind) {
    node.kind = static_cast<NodeKind>(kind);
}

int kindOf(const CircuitNode& node) {
    return static_cast<int>(node.kind);
}

constexpr std::array nodeParams{
    field<&CircuitNode::nodeset>("nodeset", 1, ParamFlags::SetAsk),
    field<&CircuitNode::ic>("ic", 2, ParamFlags::SetAsk),
    ruled<setKind, kindOf>("type", 3, ParamFlags::SetAsk),
};

CircuitNode& CKTlinkNode(SimCircuit& ckt, std::unique_ptr<CircuitNode> node) {
    node->number = ckt.numEquations();
    ckt.byName.nodes.try_emplace(node->name, node.get());
    return *ckt.nodes.emplace_back(std::move(node));
}

ErrorCode addUnknown(SimCircuit& ckt, int& equation, Uid instance, std::string_view suffix, NodeKind kind) {
    if (equation != 0) return Ok;
    auto node = std::make_unique<CircuitNode>();
    node->kind = kind;
    CircuitNode* bearer = node.get();
    node->name = frontEnd().newUid(ckt, instance, suffix, UidKind::Node, &bearer);
    if (bearer != node.get()) return Exists;
    equation = CKTlinkNode(ckt, std::move(node)).number;
    return Ok;
}

}  // namespace

CircuitNode& CKTaddNode(SimCircuit& ckt, Uid name) {
    return CKTlinkNode(ckt, std::make_unique<CircuitNode>(CircuitNode{.name = name}));
}

Made<CircuitNode> CKTgetGround(SimCircuit& ckt, Uid name) {
    CircuitNode* ground = ckt.nodes.front().get();
    if (ground->name) return {ground, Exists};
    ground->name = name;
    ckt.byName.nodes[name] = ground;
    return {ground, Ok};
}

ErrorCode CKTaddInternalNode(SimCircuit& ckt, int& equation, Uid instance, std::string_view suffix) {
    return addUnknown(ckt, equation, instance, suffix, NodeKind::Voltage);
}

ErrorCode CKTaddBranchEqn(SimCircuit& ckt, int& equation, Uid instance, std::string_view suffix) {
    return addUnknown(ckt, equation, instance, suffix, NodeKind::Current);
}

CircuitNode* CKTlookupNode(const SimCircuit& ckt, Uid name) {
    const auto entry = ckt.byName.nodes.find(name);
    return entry == ckt.byName.nodes.end() ? nullptr : entry->second;
}

CircuitNode* CKTnodeOfNumber(const SimCircuit& ckt, int number) {
    return number >= 0 && number < ckt.numEquations() ? ckt.nodes[number].get() : nullptr;
}

std::string_view CKTequationName(const SimCircuit& ckt, int number) {
    const CircuitNode* node = CKTnodeOfNumber(ckt, number);
    return node ? node->name.text() : "UNKNOWN NODE";
}

ParamTable nodeParamTable() {
    return nodeParams;
}

ErrorCode CKTsetNodeParam(CircuitNode& node, int id, const ParamValue& value) {
    return setParam(nodeParams, node, id, value);
}

std::optional<ParamValue> CKTgetNodeParam(const SimCircuit& ckt, const CircuitNode& node, int id) {
    return askParam(nodeParams, node, id, ckt);
}

ErrorCode CKTremoveNode(SimCircuit& ckt, const CircuitNode& node) {
    if (node.number == 0 || &node != ckt.nodes.back().get()) return Unsupported;
    abandonPausedJob(ckt);
    const Uid name = node.name;
    if (CKTlookupNode(ckt, name) == &node) ckt.byName.nodes.erase(name);
    ckt.nodes.pop_back();
    frontEnd().dropUid(ckt, name, UidKind::Node);
    return Ok;
}

}  // namespace zarel
