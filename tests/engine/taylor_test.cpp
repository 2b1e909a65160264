// Numbers that carry their derivatives.
#include "engine/taylor.h"

#include <gtest/gtest.h>

namespace zarel::test {
namespace {

// Uses every operation, also with its result as an operand.
template <class Number>
Number composite(const Number& p, const Number& q, const Number& r) {
    // At the point used below the root is of 2.01, the power of 2.79, the inverse of 2.09 and the
    // logarithm of 2.4, so no function is near a singularity.
    Number f = TAYexp(p * q / 2 - r) * TAYcos(p + 2 * r) / TAYsqrt(1 + p * p + q * r);
    f += TAYatan(TAYcube(q - p) * r) - TAYtan(p * q * r / 3);
    // Both operands are the same object: a product that overwrote its value before working out the
    // derivatives would spoil them.
    f *= f;
    f -= TAYpow(p + q * q + r, 1.7) * TAYinv(3 - q * p);
    f /= 2 / r + TAYlog(p + q + r);
    return -f;
}

TEST(Taylor, AgreesWithSymbolicDerivatives) {
    constexpr double p = 0.7, q = 1.3, r = 0.4;
    // The three variables are seeded along their own axes, so the result holds the value, 3 first,
    // 6 second and 10 third derivatives, 20 fields in all.
    const Taylor3 f = composite(variableP<Taylor3>(p), variableQ<Taylor3>(q), variableR<Taylor3>(r));
    const std::pair<double, double> fields[] = {
        {f.value, 0.465899944588544},   {f.d1_p, 0.548391167292121},   {f.d1_q, 0.859183596087635},
        {f.d1_r, 1.25159931202973},     {f.d2_pp, 0.111783686252712},  {f.d2_qq, 1.49112592180211},
        {f.d2_rr, -0.671557314191382},  {f.d2_pq, 1.23770996904864},   {f.d2_qr, 2.1649374378066},
        {f.d2_pr, 0.558744290272585},   {f.d3_ppp, 2.67266577759707},  {f.d3_qqq, 1.87285763902853},
        {f.d3_rrr, -0.413098266436084}, {f.d3_ppq, 0.452261950468458}, {f.d3_ppr, -0.0138178797147152},
        {f.d3_pqq, 3.56607247201196},   {f.d3_qqr, 3.78472672789947},  {f.d3_prr, -2.88613893211227},
        {f.d3_qrr, -0.088582267038436}, {f.d3_pqr, 2.18468983138257},
    };
    // The tolerance is relative because the fields differ widely in size, from 0.014 to 3.8.
    for (const auto& [field, expected] : fields) EXPECT_NEAR(field, expected, 1e-12 * std::abs(expected));

    // The lighter number types give the same as far as they go.
    const Taylor1 slopes = composite(variableP<Taylor1>(p), variableQ<Taylor1>(q), variableR<Taylor1>(r));
    // Here the template runs on plain doubles, which yield the value alone.
    EXPECT_NEAR(composite(p, q, r), f.value, 1e-14);
    EXPECT_NEAR(slopes.value, f.value, 1e-14);
    EXPECT_NEAR(slopes.d1_p, f.d1_p, 1e-14);
    EXPECT_NEAR(slopes.d1_q, f.d1_q, 1e-14);
    EXPECT_NEAR(slopes.d1_r, f.d1_r, 1e-14);
}

TEST(Taylor, RootOfZeroIsFlatButPowerIsNot) {
    // The true slope of a root at 0 is infinite; TAYsqrt gives zeros instead, while TAYpow with
    // exponent 0.5 lets the infinity through.
    const Taylor3 root = TAYsqrt(variableP<Taylor3>(0));
    for (const double field : {root.value, root.d1_p, root.d2_pp, root.d3_ppp}) EXPECT_EQ(field, 0);
    EXPECT_FALSE(std::isfinite(TAYpow(variableP<Taylor3>(0), 0.5).d1_p));
}

}  // namespace
}  // namespace zarel::test
