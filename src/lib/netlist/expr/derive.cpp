// The derivatives grow from the leaves upwards, for all variables at once. A node carries one only for the variables
// that occur below it, so a constant subtree costs nothing and a sum of n terms takes n steps.
#include "netlist/expr/derive.h"

#include <cmath>
#include <map>
#include <numbers>
#include <optional>

namespace zarel {
namespace {

using enum ExprFunction;

// A node with arithmetic, so that a rule reads as its formula.
struct Term {
    ExprNodes& nodes;
    ExprId id;

    Term constant(double value) const { return {nodes, et_mkcon(nodes, value)}; }
    Term combine(ExprKind kind, Term right) const { return {nodes, et_mkbin(nodes, kind, id, right.id)}; }

    Term operator+(Term right) const { return combine(ExprKind::Add, right); }
    Term operator-(Term right) const { return combine(ExprKind::Subtract, right); }
    Term operator*(Term right) const { return combine(ExprKind::Multiply, right); }
    Term operator/(Term right) const { return combine(ExprKind::Divide, right); }
};

Term call(ExprFunction function, Term u) {
    return {u.nodes, et_mkfunc(u.nodes, function, u.id)};
}

Term squared(Term u) {
    return u * u;
}

// 1 where u < 0, else 0.
Term isNegative(Term u) {
    return call(Sgn, call(Ramp, call(Negate, u)));
}

// df/du for the call f = function(u). Where a routine clamps or mirrors its argument, so does its derivative.
Term outerDerivative(ExprFunction function, Term f, Term u) {
    const Term one = u.constant(1);
    switch (function) {
        case Acos: return u.constant(-1) / call(Sqrt, one - squared(u));
        case Acosh: return (one - isNegative(u - one)) / call(Sqrt, squared(u) - one);
        case Asin: return one / call(Sqrt, one - squared(u));
        case Asinh: return one / call(Sqrt, squared(u) + one);
        case Atan: return one / (squared(u) + one);
        case Atanh: return (one - isNegative(one - call(Abs, u))) / (one - squared(u));
        case Cos: return call(Negate, call(Sin, u));
        case Cosh: return call(Sinh, u);
        case Exp: return f;
        case Ln: return one / u;
        case Log: return u.constant(std::numbers::log10e) / u;
        case Sin: return call(Cos, u);
        case Sinh: return call(Cosh, u);
        case Sqrt: return (one - u.constant(2) * isNegative(u)) / (u.constant(2) * f);
        case Tan: return one / squared(call(Cos, u));
        case Tanh: return one - squared(f);
        case Negate: return u.constant(-1);
        case Abs: return call(Sgn, u);
        case Ramp: return call(Step, u);
        case Sgn:
        case Step: break;
    }
    return u.constant(0);
}

// Of p = u^v. Written in terms of p itself, it has the right sign for a negative base and is finite for a base of 0.
// A constant exponent that a negative base truncates is that truncated exponent where u < 0.
Term powerDerivative(Term p, Term u, Term du, Term v, Term dv, std::optional<double> exponent) {
    if (!exponent) return v * p / u * du + p * call(Ln, u) * dv;
    const double c = *exponent;
    if (c == std::trunc(c)) return v * u.combine(ExprKind::Power, v.constant(c - 1)) * du;
    const Term effective = truncatesExponent(c) ? v + v.constant(std::trunc(c) - c) * isNegative(u) : v;
    return effective * p / u * du;
}

// `exponent` is the value of the right operand when it has no variables, as the exponent -2.5 has, which the parse
// leaves as a call of "-".
Term operatorDerivative(Term result, Term du, Term dv, std::optional<double> exponent) {
    const ExprNode node = result.nodes[result.id];
    const Term u{result.nodes, node.left};
    const Term v{result.nodes, node.right};
    switch (node.kind) {
        case ExprKind::Multiply: return du * v + u * dv;
        // Of q = u/v: (du - q dv)/v, so that it divides by v as q does, moved by the same guard.
        case ExprKind::Divide: return (du - result * dv) / v;
        case ExprKind::Power: return powerDerivative(result, u, du, v, dv, exponent);
        default: return du.combine(node.kind, dv);
    }
}

// The derivatives of one node by variable; those that are missing are 0.
using Gradient = std::map<std::size_t, ExprId>;

Gradient callGradient(Term result, Gradient inner) {
    if (inner.empty()) return inner;
    ExprNodes& nodes = result.nodes;
    const ExprNode node = nodes[result.id];
    const Term outer = outerDerivative(node.function, result, {nodes, node.left});
    for (auto& [variable, derivative] : inner) derivative = (outer * Term{nodes, derivative}).id;
    return inner;
}

Gradient operatorGradient(Term result, Gradient left, Gradient right, Term zero, std::optional<double> exponent) {
    ExprNodes& nodes = result.nodes;
    const ExprKind kind = nodes[result.id].kind;

    // A sum or difference passes the derivatives that only its left operand has on as they are.
    if (kind != ExprKind::Add && kind != ExprKind::Subtract) {
        for (const auto& [variable, du] : left) right.emplace(variable, zero.id);
    }
    for (const auto& [variable, dv] : right) {
        ExprId& derivative = left.emplace(variable, zero.id).first->second;
        derivative = operatorDerivative(result, {nodes, derivative}, {nodes, dv}, exponent).id;
    }
    return left;
}

}  // namespace

std::vector<ExprId> et_derive(ExprNodes& nodes, ExprId root, std::size_t variableCount) {
    const Term zero{nodes, et_mkcon(nodes, 0)};
    const Term one = zero.constant(1);

    // A parsed node has one parent, which takes its gradient over. A node without variables also has a value.
    std::vector<Gradient> gradients(root + 1);
    std::vector<std::optional<double>> constants(root + 1);
    for (ExprId id = 0; id <= root; ++id) {
        const ExprNode node = nodes[id];
        if (node.kind == ExprKind::Constant) {
            constants[id] = node.constant;
        } else if (node.hasOperands() && constants[node.left] && (!node.isOperator() || constants[node.right])) {
            constants[id] = applyNode(node, *constants[node.left], node.isOperator() ? *constants[node.right] : 0, 0);
        }
        if (node.kind == ExprKind::Variable) {
            gradients[id] = {{node.variable, one.id}};
        } else if (node.kind == ExprKind::Call) {
            gradients[id] = callGradient({nodes, id}, std::move(gradients[node.left]));
        } else if (node.isOperator()) {
            gradients[id] = operatorGradient({nodes, id}, std::move(gradients[node.left]),
                                             std::move(gradients[node.right]), zero, constants[node.right]);
        }
    }

    std::vector<ExprId> roots(variableCount, zero.id);
    for (const auto& [variable, derivative] : gradients[root]) roots[variable] = derivative;
    return roots;
}

}  // namespace zarel
