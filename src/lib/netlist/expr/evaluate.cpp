/*
 * Turns the grown node array into a compact program once, then runs that program for each new set
 * of variable values. neededNodes marks what the roots reach, makeProgram copies the marked nodes
 * in order and renumbers them, and et_eval_all fills one result slot per node from front to back.
 * The slots stay in the program between calls.
 */
#include "netlist/expr/evaluate.h"

#include <cmath>

#include "util/streams.h"

namespace zarel {
namespace {

std::vector<bool> neededNodes(const ExprNodes& nodes, ExprId root, std::span<const ExprId> derivativeRoots) {
    std::vector<bool> needed(nodes.size());
    needed[root] = true;
    for (const ExprId id : derivativeRoots) needed[id] = true;
    // Operands lie before their node, so in a single pass from the end a node is marked before it
    // is visited.
    for (ExprId id = nodes.size(); id-- > 0;) {
        if (!needed[id]) continue;
        if (nodes[id].hasOperands()) needed[nodes[id].left] = true;
        if (nodes[id].isOperator()) needed[nodes[id].right] = true;
    }
    return needed;
}

ErrorCode rangeError(const ExprNode& node, double left, double right) {
    if (node.isOperator()) {
        printErr("Error: %g, %g out of range for %s\n", left, right, nameOf(node));
    } else {
        printErr("Error: %g out of range for %s\n", left, nameOf(node));
    }
    return BadValue;
}

}  // namespace

ExprProgram makeProgram(const ExprNodes& nodes, ExprId root, std::vector<ExprId> derivativeRoots) {
    const std::vector<bool> needed = neededNodes(nodes, root, derivativeRoots);
    ExprProgram program;
    std::vector<ExprId> newId(nodes.size());
    for (ExprId id = 0; id < nodes.size(); ++id) {
        if (!needed[id]) continue;
        ExprNode node = nodes[id];
        // Operands were copied earlier, so their new places are known: if only node 1 of 0 to 3 is
        // dropped, node 3 moves to 2 and its operand 2 becomes 1.
        node.left = newId[node.left];
        node.right = newId[node.right];
        newId[id] = addNode(program.nodes, node);
        // A constant's slot is filled here for good, since et_eval_all does not write it.
        program.results.push_back(node.constant);
    }
    program.root = newId[root];
    for (ExprId& id : derivativeRoots) id = newId[id];
    program.derivativeRoots = std::move(derivativeRoots);
    return program;
}

ErrorCode et_eval_all(ExprProgram& program, double guard, std::span<const double> arguments, double& value,
                      std::span<double> derivatives) {
    std::vector<double>& results = program.results;
    for (ExprId id = 0; id < results.size(); ++id) {
        const ExprNode& node = program.nodes[id];
        if (node.kind == ExprKind::Variable) {
            results[id] = arguments[node.variable];
        } else if (node.hasOperands()) {
            const double left = results[node.left];
            const double right = results[node.right];
            results[id] = applyNode(node, left, right, guard);
            // Returns before value and derivatives are written, so the caller's outputs stay as
            // they were.
            if (!std::isfinite(results[id])) return rangeError(node, left, right);
        }
    }
    value = results[program.root];
    for (std::size_t i = 0; i < program.derivativeRoots.size(); ++i) {
        derivatives[i] = results[program.derivativeRoots[i]];
    }
    return Ok;
}

}  // namespace zarel
