// The nodes of the circuit database: one for each unknown, numbered in the order in which they are made.
#include "engine/database.h"
#include "engine/front_end.h"
#include "engine/param_rows.h"
#include "engine/task.h"

namespace zarel {
namespace {

// Parameters carry the kind as a plain integer, so setKind and kindOf convert between that and the
// enum for the "type" row below.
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

// The next unknown, not yet found by its name.
CircuitNode& appendNode(SimCircuit& ckt, NodeKind kind) {
    // The number is taken before the node joins the list, so it equals the node's position there;
    // CKTnodeOfNumber relies on that.
    return ckt.nodes.emplace_back(CircuitNode{.kind = kind, .number = ckt.numEquations()});
}

// The first node of a name keeps it.
void indexNode(const SimCircuit& ckt, CircuitNode& node) {
    auto& index = ckt.byName.nodes;
    // Without an index there is nothing to update, since nodeIndex takes in the existing nodes
    // when it builds one. The index holds addresses, so a node must stay where it is while others
    // are appended.
    if (index && node.name && !index->contains(node.name)) index->add(node.name, &node);
}

UidIndex<CircuitNode>& nodeIndex(const SimCircuit& ckt) {
    auto& index = ckt.byName.nodes;
    if (!index) {
        index.emplace().reserve(ckt.nodes.size());
        // Going up by number lets the lowest-numbered node keep a shared name, as it would if each
        // were indexed when made.
        for (int number = 0; number < ckt.numEquations(); ++number) indexNode(ckt, *CKTnodeOfNumber(ckt, number));
    }
    return *index;
}

ErrorCode addUnknown(SimCircuit& ckt, int& equation, Uid instance, std::string_view suffix, NodeKind kind) {
    // 0 is ground's number, so here it means that no unknown has been made yet; a second call with
    // the same variable adds nothing.
    if (equation != 0) return Ok;
    CircuitNode& node = appendNode(ckt, kind);
    CircuitNode* bearer = &node;
    node.name = frontEnd().newUid(ckt, instance, suffix, UidKind::Node, &bearer);
    // Another bearer means the name is taken. The new node goes before it is indexed, and equation
    // stays 0.
    if (bearer != &node) {
        ckt.nodes.pop_back();
        return Exists;
    }
    indexNode(ckt, node);
    equation = node.number;
    return Ok;
}

}  // namespace

CircuitNode& CKTaddNode(SimCircuit& ckt, Uid name) {
    CircuitNode& node = appendNode(ckt, NodeKind::Voltage);
    node.name = name;
    indexNode(ckt, node);
    return node;
}

Made<CircuitNode> CKTgetGround(SimCircuit& ckt, Uid name) {
    CircuitNode& ground = ckt.nodes.front();
    if (ground.name) return {&ground, Exists};
    ground.name = name;
    // Ground takes the name over even from a node already indexed under it. An index built later
    // agrees, because it meets ground, number 0, first.
    if (auto& index = ckt.byName.nodes) {
        index->erase(name, index->find(name));
        index->add(name, &ground);
    }
    return {&ground, Ok};
}

ErrorCode CKTaddInternalNode(SimCircuit& ckt, int& equation, Uid instance, std::string_view suffix) {
    return addUnknown(ckt, equation, instance, suffix, NodeKind::Voltage);
}

ErrorCode CKTaddBranchEqn(SimCircuit& ckt, int& equation, Uid instance, std::string_view suffix) {
    return addUnknown(ckt, equation, instance, suffix, NodeKind::Current);
}

CircuitNode* CKTlookupNode(const SimCircuit& ckt, Uid name) {
    return nodeIndex(ckt).find(name);
}

// A node is not part of the circuit's value: a caller that may only read the circuit may still set a node's
// parameters, as it could through the node's name.
CircuitNode* CKTnodeOfNumber(const SimCircuit& ckt, int number) {
    if (number < 0 || number >= ckt.numEquations()) return nullptr;
    return const_cast<CircuitNode*>(&ckt.nodes[number]);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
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
    // Numbers are positions, so removing any node but the last would shift those after it. Ground
    // stays even when it is alone.
    if (node.number == 0 || &node != &ckt.nodes.back()) return Unsupported;
    abandonPausedJob(ckt);
    // The copy outlives pop_back, which destroys the element that node refers to.
    const Uid name = node.name;
    if (auto& index = ckt.byName.nodes) index->erase(name, &node);
    ckt.nodes.pop_back();
    frontEnd().dropUid(ckt, name, UidKind::Node);
    return Ok;
}

}  // namespace zarel
