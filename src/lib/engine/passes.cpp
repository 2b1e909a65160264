#include "engine/passes.h"

#include "engine/stopwatch.h"

namespace zarel {
namespace {

// The imaginary parts get their room from the first small-signal load, which most runs never make.
void NUMallocVectors(SimCircuit& ckt) {
    const int size = std::max(ckt.numEquations(), MATsize(*ckt.matrix) + 1);
    for (auto* vector : {&ckt.rhs, &ckt.rhsPrev}) vector->assign(size, 0);
}

void NUMfreeVectors(SimCircuit& ckt) {
    for (auto* vector : {&ckt.rhs, &ckt.rhsPrev, &ckt.irhs, &ckt.irhsPrev}) vector->clear();
}

// Only the present point's: an analysis that looks back makes room for its past when it starts.
void allocateStates(SimCircuit& ckt) {
    ckt.states.assign(1, std::vector<double>(ckt.stateCount));
}

void findEmptyEquations(SimCircuit& ckt) {
    for (int equation = 1; equation < ckt.numEquations(); ++equation) {
        if (!MAThasEquation(*ckt.matrix, equation)) ckt.emptyEquations.push_back(equation);
    }
}

// Zeroes a row but for its branch currents, and tells whether it has any.
bool CKTzeroRow(SimCircuit& ckt, int row) {
    bool hasCurrents = false;
    for (const auto [column, element] : MATrow(*ckt.matrix, row)) {
        if (ckt.nodes[column].kind == NodeKind::Current) {
            hasCurrents = true;
        } else {
            element->real = 0;
        }
    }
    return hasCurrents;
}

// Replaces each node's equation by v = value. Branch currents have to stay in the row, or nothing would determine
// them; a large weight then drowns them.
void forceNodes(SimCircuit& ckt, std::span<const ForcedNode> nodes) {
    constexpr double drowningWeight = 1e10;
    for (const ForcedNode& node : nodes) {
        const double weight = CKTzeroRow(ckt, node.equation) ? drowningWeight : 1;
        node.diagonal->real = weight;
        ckt.rhs[node.equation] = weight * node.value;
    }
}

std::vector<ForcedNode> applyNodeValues(SimCircuit& ckt, Param<double> CircuitNode::*value) {
    std::vector<ForcedNode> forced;
    for (int equation = 1; equation < ckt.numEquations(); ++equation) {
        const Param<double>& param = ckt.nodes[equation].*value;
        if (!param.given) continue;
        forced.push_back({equation, param, MATelement(*ckt.matrix, equation, equation)});
        ckt.rhs[equation] = param;
    }
    return forced;
}

}  // namespace

void NUMcreateMatrix(SimCircuit& ckt) {
    ckt.matrix = MATcreate();
    ckt.iterState = {};
    ckt.emptyEquations.clear();
    ckt.nodesets.clear();
    ckt.initialConditions.clear();
}

ErrorCode CKTbuild(SimCircuit& ckt) {
    if (ckt.isBuilt) return NoChange;
    NUMcreateMatrix(ckt);
    ckt.isBuilt = true;
    ckt.matrixReplaced = false;
    ckt.stateCount = 0;
    const auto prepareType = [&](auto prepare, ModelList& models) { return prepare(*ckt.matrix, models, ckt); };
    if (const ErrorCode error = forEachType(ckt, &DeviceType::prepare, prepareType)) return error;
    allocateStates(ckt);
    NUMallocVectors(ckt);
    findEmptyEquations(ckt);
    return Ok;
}

void CKTunbuild(SimCircuit& ckt) {
    ckt.isBuilt = false;
    ckt.states.clear();
    ckt.matrix.reset();
    NUMfreeVectors(ckt);
}

ErrorCode CKTupdateTemps(SimCircuit& ckt) {
    ckt.vt = ENGkOverQ * ckt.temp;
    return callDevices(ckt, &DeviceType::updateTemp);
}

void CKTapplyIc(SimCircuit& ckt) {
    std::fill(ckt.rhs.begin(), ckt.rhs.end(), 0.0);
    ckt.nodesets = applyNodeValues(ckt, &CircuitNode::nodeset);
    ckt.initialConditions = applyNodeValues(ckt, &CircuitNode::ic);
    if (has(ckt.mode, Mode::UseIc)) callDevices(ckt, &DeviceType::takeIc);
}

ErrorCode CKTstamp(SimCircuit& ckt) {
    const Stopwatch stopwatch(ckt.stats.loadtime);
    std::fill(ckt.rhs.begin(), ckt.rhs.end(), 0.0);
    MATclear(*ckt.matrix);
    const ErrorCode error = callDevices(ckt, &DeviceType::loadMatrix);
    if (ckt.nonConverged != 0) ckt.failedEquation = 0;  // a device has taken the blame
    if (error) return error;

    if (has(ckt.mode, Mode::AnyDc) && has(ckt.mode, Mode::InitJunctions | Mode::Fix)) forceNodes(ckt, ckt.nodesets);
    if (has(ckt.mode, Mode::TranOp) && !has(ckt.mode, Mode::UseIc)) forceNodes(ckt, ckt.initialConditions);
    return Ok;
}

ErrorCode reportSingular(const SimCircuit& ckt, MatrixPosition position) {
    report(Severity::Warning, "singular matrix:  check nodes %s and %s\n", CKTequationName(ckt, position.column),
           CKTequationName(ckt, position.row));
    return Singular;
}

ErrorCode checkEmptyEquations(const SimCircuit& ckt, std::span<const double> rhs) {
    for (const int equation : ckt.emptyEquations) {
        // A nodeset or an initial condition may have given it an entry since the build.
        if (rhs[equation] != 0 && !MAThasEquation(*ckt.matrix, equation)) {
            return reportSingular(ckt, {equation, equation});
        }
    }
    return Ok;
}

}  // namespace zarel
