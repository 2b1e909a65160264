/*
 * Connects operator tokens with the code that computes them. Tree building looks up an entry with
 * operatorEntry, and applyBinary later runs it on the operands' vectors. Arithmetic, comparison
 * and logic share one path through ft_binapply, which checks shapes, calls the numeric routine and
 * dresses the data as a vector. Indexing has its own functions, and the unary operators go through
 * ft_callfunc like built-in functions.
 */
#include "data/expressions/operators.h"

#include <algorithm>

#include "data/expressions/arithmetic.h"
#include "data/expressions/element_functions.h"
#include "data/expressions/functions.h"
#include "data/expressions/indexing.h"
#include "util/streams.h"

namespace zarel {
namespace {

// Two arrays may differ in their first size only.
bool haveCompatibleShapes(const Dimensions& a, const Dimensions& b) {
    // The sizes after the first must agree in number and value: 3x4 goes with 5x4, but not with
    // 3x4x2 or 3x5. The tests for empty come first because begin() + 1 needs an element.
    return a.empty() || b.empty() || std::equal(a.begin() + 1, a.end(), b.begin() + 1, b.end());
}

// The shape of the longer operand; for equal lengths, that with more dimensions, else the right one.
const Dimensions& resultShape(const Vector& left, const Vector& right) {
    if (left.length() != right.length()) return left.length() > right.length() ? left.shape() : right.shape();
    return left.shape().size() > right.shape().size() ? left.shape() : right.shape();
}

// The left name grows in place: in a long sum it holds all terms so far.
std::string ft_resultname(char character, std::string left, const std::string& right) {
    return "(" + std::move(left) + ")" + character + "(" + right + ")";
}

// An operator that works element by element; the character stands for it in the name of the result.
std::optional<Vector> ft_binapply(char character, OperatorCallback callback, Vector left, const Vector& right) {
    if (!haveCompatibleShapes(left.shape(), right.shape())) {
        printErr("Warning: operands %s and %s have incompatible shapes.\n", left.name, right.name);
        return std::nullopt;
    }
    auto data = callback(left.data, right.data);
    if (!data) return std::nullopt;
    // Two operands without a scale count as having the same one.
    const bool sameScale = left.details->scale.lock() == right.details->scale.lock();
    if (!sameScale) printErr("Warning: scales of %s and %s are different.\n", left.name, right.name);

    // This takes the name out of left, so the warnings that print it must come before. The rest of
    // left stays intact, and its length, shape and scale are still read below.
    Vector result = derivedVector(left, ft_resultname(character, std::move(left.name), right.name), std::move(*data));
    if (const Dimensions& shape = resultShape(left, right); !shape.empty()) result.details.edit().shape = shape;
    // When the scales differ, neither operand's scale is chosen here.
    if (sameScale) result.setScale(left.details->scale);
    return result;
}

// The character and the callback are template arguments, so each instance is a plain function of
// two vectors, as the table's binary entries need.
template <char character, OperatorCallback callback>
std::optional<Vector> elementwise(Vector left, const Vector& right) {
    return ft_binapply(character, callback, std::move(left), right);
}

constexpr auto op_add = elementwise<'+', cx_add>;
constexpr auto op_sub = elementwise<'-', cx_sub>;
constexpr auto op_mul = elementwise<'*', cx_mul>;
constexpr auto op_rem = elementwise<'%', cx_remainder>;
constexpr auto op_quot = elementwise<'/', cx_quotient>;
constexpr auto op_pair = elementwise<',', cx_pair>;
constexpr auto op_raise = elementwise<'^', cx_raise>;
constexpr auto op_cmpeq = elementwise<'=', cx_equal>;
constexpr auto op_cmpgt = elementwise<'>', cx_greater>;
constexpr auto op_cmplt = elementwise<'<', cx_less>;
// The name has room for one character, so signs of two characters get a letter: a>=b is named
// (a)G(b).
constexpr auto op_cmpge = elementwise<'G', cx_greatereq>;
constexpr auto op_cmple = elementwise<'L', cx_lesseq>;
constexpr auto op_cmpne = elementwise<'N', cx_notequal>;
constexpr auto op_logand = elementwise<'&', cx_logand>;
constexpr auto op_logor = elementwise<'|', cx_logor>;

// The entry is made just for this call. Unlike a binary operator, negation accepts several vectors
// and treats each in turn; a failure for one leaves the result empty.
std::vector<Vector> op_neg(std::vector<Vector> operands) {
    return ft_callfunc({"-", cx_negate}, std::move(operands));
}

std::vector<Vector> op_lognot(std::vector<Vector> operands) {
    return ft_callfunc({"~", cx_lognot}, std::move(operands));
}

// Each entry sets either binary or unary. Entries are found by their token, so their order is
// free, but a new operator token needs an entry before a tree can use it.
constexpr OperatorEntry operatorTable[]{
    {Token::Plus, "+", op_add},
    {Token::Minus, "-", op_sub},
    {Token::Times, "*", op_mul},
    {Token::Remainder, "%", op_rem},
    {Token::Divide, "/", op_quot},
    {Token::Comma, ",", op_pair},
    {Token::Power, "^", op_raise},
    {Token::Equal, "=", op_cmpeq},
    {Token::Greater, ">", op_cmpgt},
    {Token::Less, "<", op_cmplt},
    {Token::GreaterEqual, ">=", op_cmpge},
    {Token::LessEqual, "<=", op_cmple},
    {Token::NotEqual, "<>", op_cmpne},
    {Token::And, "&", op_logand},
    {Token::Or, "|", op_logor},
    {Token::Index, "[", op_ind},
    {Token::Range, "[[", op_scalesel},
    {.number = Token::Negate, .symbol = "-", .unary = op_neg},
    {.number = Token::Not, .symbol = "~", .unary = op_lognot},
};

}  // namespace

// The token must be an operator of the table; Open, Close, Value and End have no entry, and the
// search result is dereferenced directly. The reference stays valid for the whole run, so trees
// may keep its address.
const OperatorEntry& operatorEntry(Token number) {
    return *std::ranges::find(operatorTable, number, &OperatorEntry::number);
}

// Both lists must hold at least one vector, and the entry must be a binary one. A wildcard name
// can stand for several vectors, which the elementwise operators refuse.
std::optional<Vector> applyBinary(const OperatorEntry& entry, std::vector<Vector> left,
                                  const std::vector<Vector>& right) {
    const bool selects = entry.number == Token::Index || entry.number == Token::Range;
    if (!selects && (left.size() > 1 || right.size() > 1)) {
        printErr("Warning: no operations on wildcards yet.\n");
        if (left.size() > 1 && right.size() > 1) printErr("\t(You couldn't do that one anyway)\n");
        return std::nullopt;
    }
    return entry.binary(std::move(left.front()), right.front());
}

}  // namespace zarel
