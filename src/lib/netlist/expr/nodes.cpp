/*
 * Builds and calculates the nodes, with one table of routines behind both the evaluation and the
 * folding of constants. et_mkbin first looks for an identity; what remains, like a call from
 * et_mkfunc, goes to addFolded, which tries applyNode with a guard of 0 and otherwise appends the
 * node. Appending may move the array, so the places of nodes stay valid while references to them
 * do not.
 */
#include "netlist/expr/nodes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zarel {
namespace {

// Only an exact 0 is replaced. With a guard of 0, ln(0) stays minus infinity, which addFolded
// refuses to fold.
double awayFromZero(double x, double guard) {
    return x == 0 ? guard : x;
}

// Every divisor is moved away from zero by the guard, on its own side.
double guardedDivisor(double x, double guard) {
    return x < 0 ? x - guard : x + guard;
}

// std::pow gives NaN for a negative base with a fractional exponent, so either the fraction or the
// sign is dropped: (-2)^-1.5 becomes (-2)^-1 = -0.5, and (-4)^0.5 becomes 4^0.5 = 2.
double power(double base, double exponent) {
    if (base >= 0) return std::pow(base, exponent);
    return truncatesExponent(exponent) ? std::pow(base, std::trunc(exponent)) : std::pow(-base, exponent);
}

double clampedAtanh(double x, double guard) {
    // Keeps the argument below 1 in magnitude even when the guard is 0: atanh(1) is then about
    // 11.86 instead of infinite.
    constexpr double margin = 1e-10;
    return std::atanh(std::abs(x) >= 1 ? std::copysign(1.0, x) * (1 - guard - margin) : x);
}

double sign(double x, double) {
    return (x > 0) - (x < 0);
}

struct FunctionRow {
    std::string_view name;
    double (*routine)(double x, double guard);
};

// In the order of ExprFunction.
constexpr auto functions = std::to_array<FunctionRow>({
    {"acos", [](double x, double) { return std::acos(x); }},
    {"acosh", [](double x, double) { return std::acosh(std::max(x, 1.0)); }},
    {"asin", [](double x, double) { return std::asin(x); }},
    {"asinh", [](double x, double) { return std::asinh(x); }},
    {"atan", [](double x, double) { return std::atan(x); }},
    {"atanh", clampedAtanh},
    {"cos", [](double x, double) { return std::cos(x); }},
    {"cosh", [](double x, double) { return std::cosh(x); }},
    {"exp", [](double x, double) { return std::exp(x); }},
    {"ln", [](double x, double guard) { return std::log(awayFromZero(std::abs(x), guard)); }},
    {"log", [](double x, double guard) { return std::log10(awayFromZero(std::abs(x), guard)); }},
    {"sin", [](double x, double) { return std::sin(x); }},
    {"sinh", [](double x, double) { return std::sinh(x); }},
    {"sqrt", [](double x, double) { return std::sqrt(std::abs(x)); }},
    {"tan", [](double x, double) { return std::tan(x); }},
    {"tanh", [](double x, double) { return std::tanh(x); }},
    {"-", [](double x, double) { return -x; }},
    {"abs", [](double x, double) { return std::abs(x); }},
    {"sgn", sign},
    {"u", [](double x, double guard) { return (sign(x, guard) + 1) / 2; }},
    {"uramp", [](double x, double) { return std::max(x, 0.0); }},
});

// The enumerator is the row number, so a new function needs its row and its enumerator at the same
// place.
const FunctionRow& rowOf(ExprFunction function) {
    return functions[static_cast<std::size_t>(function)];
}

// The node, or its value when its operands are constants. What would need the guard, or is out of range, is left to
// the evaluation; so is every quotient, whose divisor the evaluation moves by the guard as it moves those of the
// expression itself, which keeps a derivative the slope of its expression.
ExprId addFolded(ExprNodes& nodes, const ExprNode& node) {
    const ExprNode& left = nodes[node.left];
    // A call has no right operand, so its argument stands in and the test below depends on that
    // alone.
    const ExprNode& right = node.isOperator() ? nodes[node.right] : left;
    if (node.kind != ExprKind::Divide && left.kind == ExprKind::Constant && right.kind == ExprKind::Constant) {
        // Calculated before et_mkcon appends, because left and right may dangle afterwards.
        const double value = applyNode(node, left.constant, right.constant, 0);
        if (std::isfinite(value)) return et_mkcon(nodes, value);
    }
    return addNode(nodes, node);
}

}  // namespace

bool truncatesExponent(double exponent) {
    constexpr double wholeTolerance = 1e-6;
    constexpr double smallestScale = 1e-3;
    // For 3.000001 this is 0.000001 / 3.001001, about 3.3e-7, which counts as whole; 0.5 gives
    // about 0.998 and does not.
    return std::abs(exponent - std::trunc(exponent)) / (exponent + smallestScale) < wholeTolerance;
}

// The match is exact, so names must arrive in lower case. "-" is found too, which is how the
// parser turns a unary minus into a call.
std::optional<ExprFunction> functionNamed(std::string_view name) {
    const auto row = std::ranges::find(functions, name, &FunctionRow::name);
    if (row == functions.end()) return std::nullopt;
    return static_cast<ExprFunction>(row - functions.begin());
}

std::string_view nameOf(const ExprNode& node) {
    constexpr std::string_view symbols = "+-*/^";
    if (node.kind == ExprKind::Call) return rowOf(node.function).name;
    // Add is 1 and Power is 5, so "^" is at offset 4. A constant or variable must not come here:
    // its offset lies past the end, and substr throws.
    return symbols.substr(static_cast<std::size_t>(node.kind) - static_cast<std::size_t>(ExprKind::Add), 1);
}

double applyNode(const ExprNode& node, double left, double right, double guard) {
    switch (node.kind) {
        case ExprKind::Add: return left + right;
        case ExprKind::Subtract: return left - right;
        case ExprKind::Multiply: return left * right;
        case ExprKind::Divide: return left / guardedDivisor(right, guard);
        case ExprKind::Power: return power(left, right);
        // Meant for calls alone; a constant or variable would run the routine of its default
        // function.
        default: return rowOf(node.function).routine(left, guard);
    }
}

ExprId addNode(ExprNodes& nodes, const ExprNode& node) {
    nodes.push_back(node);
    return nodes.size() - 1;
}

ExprId et_mkcon(ExprNodes& nodes, double value) {
    return addNode(nodes, {.kind = ExprKind::Constant, .constant = value});
}

// The id returned may be that of an operand. The derivative of 3*x is 0*x + 3*1: the first product
// returns the 0, the second the 3, and the sum that same 3, with no node added.
ExprId et_mkbin(ExprNodes& nodes, ExprKind kind, ExprId left, ExprId right) {
    const auto is = [&](ExprId id, double value) {
        return nodes[id].kind == ExprKind::Constant && nodes[id].constant == value;
    };
    switch (kind) {
        case ExprKind::Add:
            if (is(left, 0)) return right;
            if (is(right, 0)) return left;
            break;
        case ExprKind::Subtract:
            if (is(right, 0)) return left;
            if (is(left, 0)) return et_mkfunc(nodes, ExprFunction::Negate, right);
            break;
        case ExprKind::Multiply:
            if (is(left, 0) || is(right, 1)) return left;
            if (is(right, 0) || is(left, 1)) return right;
            break;
        case ExprKind::Divide:
            if (is(left, 0) || is(right, 1)) return left;
            break;
        default:
            if (is(right, 0)) return et_mkcon(nodes, 1);
            if (is(right, 1)) return left;
    }
    return addFolded(nodes, {.kind = kind, .left = left, .right = right});
}

ExprId et_mkfunc(ExprNodes& nodes, ExprFunction function, ExprId argument) {
    return addFolded(nodes, {.kind = ExprKind::Call, .function = function, .left = argument});
}

}  // namespace zarel
