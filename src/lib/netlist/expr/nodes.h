// The nodes of an arbitrary source's expression and of its derivatives, and the routines behind them.
//
// All nodes of one expression lie in one array, each after its operands, and the derivatives share subtrees with the
// expression. So every walk is a loop, however long the expression is, and a shared subtree is evaluated once.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace zarel {

enum class ExprKind {
    BareName = 0,  // only while parsing
    Add = 1,
    Subtract = 2,
    Multiply = 3,
    Divide = 4,
    Power = 5,
    Call = 6,
    Constant = 7,
    Variable = 8,
    Pair = 10,  // only while parsing
};

enum class ExprFunction {
    Acos,
    Acosh,
    Asin,
    Asinh,
    Atan,
    Atanh,
    Cos,
    Cosh,
    Exp,
    Ln,
    Log,
    Sin,
    Sinh,
    Sqrt,
    Tan,
    Tanh,
    Negate,
    Abs,
    Sgn,
    Step,
    Ramp,
};

// A place in the array of nodes.
using ExprId = std::size_t;

struct ExprNode {
    ExprKind kind;
    ExprFunction function{};
    ExprId left = 0;  // also the argument of a call
    ExprId right = 0;
    double constant = 0;
    std::size_t variable = 0;  // index into the tree's variables

    bool isOperator() const { return kind >= ExprKind::Add && kind <= ExprKind::Power; }
    bool hasOperands() const { return isOperator() || kind == ExprKind::Call; }
};

using ExprNodes = std::vector<ExprNode>;

std::optional<ExprFunction> functionNamed(std::string_view name);

// The symbol of an operator or the name of a function.
std::string_view nameOf(const ExprNode& node);

// Whether a negative base raised to the exponent keeps its sign, with the exponent truncated toward zero: when the
// exponent is whole but for rounding, and always when it is negative, since the rounding is measured against
// exponent + 0.001 and not its magnitude. Otherwise the base loses its sign.
bool truncatesExponent(double exponent);

// The result of an operator or a call. Iteration starts from zeros and may stray anywhere, so the routines extend their
// domains where they can; the guard moves every divisor away from zero and keeps ln, log and atanh off their poles.
double applyNode(const ExprNode& node, double left, double right, double guard);

ExprId addNode(ExprNodes& nodes, const ExprNode& node);
ExprId et_mkcon(ExprNodes& nodes, double value);

// An operator and a call, simplified: constant operands are folded, and terms of 0 and factors of 1 vanish.
ExprId et_mkbin(ExprNodes& nodes, ExprKind kind, ExprId left, ExprId right);
ExprId et_mkfunc(ExprNodes& nodes, ExprFunction function, ExprId argument);

}  // namespace zarel
