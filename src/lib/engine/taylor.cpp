// With i, j and k standing for any of the variables, the product rule and the chain rule to third order are
//
//     (ab)_i   = a_i b + a b_i
//     (ab)_ij  = a_ij b + a_i b_j + a_j b_i + a b_ij
//     (ab)_ijk = a_ijk b + a_ij b_k + a_ik b_j + a_jk b_i + a_i b_jk + a_j b_ik + a_k b_ij + a b_ijk
//
//     g(a)_i   = g1 a_i
//     g(a)_ij  = g1 a_ij + g2 a_i a_j
//     g(a)_ijk = g1 a_ijk + g2 (a_ij a_k + a_ik a_j + a_jk a_i) + g3 a_i a_j a_k
//
// The tables below say which fields play those parts for each derivative.
#include "engine/taylor.h"

namespace zarel {
namespace {

using Field = double Taylor3::*;

constexpr Field p = &Taylor3::d1_p, q = &Taylor3::d1_q, r = &Taylor3::d1_r;
constexpr Field pp = &Taylor3::d2_pp, qq = &Taylor3::d2_qq, rr = &Taylor3::d2_rr;
constexpr Field pq = &Taylor3::d2_pq, qr = &Taylor3::d2_qr, pr = &Taylor3::d2_pr;

constexpr Field firstOrder[] = {p, q, r};

constexpr struct {
    Field ij, i, j;
} secondOrder[] = {{pp, p, p}, {qq, q, q}, {rr, r, r}, {pq, p, q}, {qr, q, r}, {pr, p, r}};

constexpr struct {
    Field ijk, ij, ik, jk, i, j, k;
} thirdOrder[] = {
    {&Taylor3::d3_ppp, pp, pp, pp, p, p, p}, {&Taylor3::d3_qqq, qq, qq, qq, q, q, q},
    {&Taylor3::d3_rrr, rr, rr, rr, r, r, r}, {&Taylor3::d3_ppq, pp, pq, pq, p, p, q},
    {&Taylor3::d3_ppr, pp, pr, pr, p, p, r}, {&Taylor3::d3_pqq, pq, pq, qq, p, q, q},
    {&Taylor3::d3_qqr, qq, qr, qr, q, q, r}, {&Taylor3::d3_prr, pr, pr, rr, p, r, r},
    {&Taylor3::d3_qrr, qr, qr, rr, q, r, r}, {&Taylor3::d3_pqr, pq, pr, qr, p, q, r},
};

// The number whose every field is what the rule gives for that field.
template <class Rule>
Taylor3 fieldByField(Rule rule) {
    Taylor3 result(rule(&Taylor3::value));
    for (const Field i : firstOrder) result.*i = rule(i);
    for (const auto& second : secondOrder) result.*second.ij = rule(second.ij);
    for (const auto& third : thirdOrder) result.*third.ijk = rule(third.ijk);
    return result;
}

}  // namespace

Taylor3 TAYadd(const Taylor3& a, const Taylor3& b) {
    return fieldByField([&](Field field) { return a.*field + b.*field; });
}

Taylor3 TAYscale(const Taylor3& a, double c) {
    return fieldByField([&](Field field) { return c * a.*field; });
}

Taylor3 TAYmul(const Taylor3& a, const Taylor3& b) {
    // Each term of the product rule has a twin with a and b exchanged.
    const auto twins = [&](Field x, Field y) { return a.*x * b.*y + a.*y * b.*x; };
    constexpr Field value = &Taylor3::value;

    Taylor3 product(a.value * b.value);
    for (const Field i : firstOrder) product.*i = twins(i, value);
    for (const auto& [ij, i, j] : secondOrder) product.*ij = twins(ij, value) + twins(i, j);
    for (const auto& [ijk, ij, ik, jk, i, j, k] : thirdOrder) {
        product.*ijk = twins(ijk, value) + twins(ij, k) + twins(ik, j) + twins(jk, i);
    }
    return product;
}

Taylor3 TAYdiv(const Taylor3& a, const Taylor3& b) {
    Taylor3 quotient = TAYmul(a, TAYinv(b));
    quotient.value = a.value / b.value;  // rounded once, as for the other number types
    return quotient;
}

Taylor3 TAYchain(const Taylor3& a, const Derivatives& g) {
    Taylor3 result(g.g0);
    for (const Field i : firstOrder) result.*i = g.g1 * a.*i;
    for (const auto& [ij, i, j] : secondOrder) result.*ij = g.g1 * a.*ij + g.g2 * a.*i * a.*j;
    for (const auto& [ijk, ij, ik, jk, i, j, k] : thirdOrder) {
        result.*ijk = g.g1 * a.*ijk + g.g2 * (a.*ij * a.*k + a.*ik * a.*j + a.*jk * a.*i) + g.g3 * a.*i * a.*j * a.*k;
    }
    return result;
}

}  // namespace zarel
