// The formulas that the devices use: integration, truncation error, voltage limits and Meyer's capacitances.
#include <gtest/gtest.h>

#include "engine/integration.h"
#include "engine/limiting.h"
#include "engine/meyer.h"

namespace zarel {
namespace {

// A circuit at time 0 after uneven steps, whose only charge has been (t + 3)^degree.
SimCircuit afterUnevenSteps(IntegrationMethod method, int order, int degree) {
    SimCircuit ckt;
    ckt.method = method;
    ckt.order = order;
    // The newest step comes first. Going back from x = 3, the first steps lead to 2, 0 and -0.5.
    ckt.stepHistory = {1, 2, 0.5, 3, 1.5, 0.7, 1.2};
    ckt.delta = ckt.stepHistory[0];
    double x = 3;
    for (int back = 0; back <= largestOrder; ++back) {
        // Slot 0 holds the charge and slot 1 its derivative. Degree 0 is kept apart because x
        // passes through 0, where 0 * pow(0, -1) would be NaN.
        ckt.states.push_back({std::pow(x, degree), degree == 0 ? 0 : degree * std::pow(x, degree - 1)});
        if (back < largestOrder) x -= ckt.stepHistory[back];
    }
    return ckt;
}

template <class Check>
void forEachFormula(Check check) {
    // The orders that have a formula. The first order of both methods is the backward Euler
    // formula.
    for (int order = 1; order <= 2; ++order) check(IntegrationMethod::Trapezoidal, order);
    for (int order = 1; order <= 6; ++order) check(IntegrationMethod::Gear, order);
}

TEST(Integration, FormulasDifferentiatePolynomialsUpToTheirOrder) {
    forEachFormula([](IntegrationMethod method, int order) {
        for (int degree = 0; degree <= order; ++degree) {
            SimCircuit ckt = afterUnevenSteps(method, order, degree);
            // The true slope is taken out and replaced by a wrong value, so the check passes only
            // if the integration writes the slot. The older slopes stay, as the trapezoidal rule
            // needs the previous one.
            const double slope = std::exchange(ckt.states[0][1], -1);
            ASSERT_EQ(NUMcoefficients(ckt), Ok);
            DEVintegrateCharge(ckt, 1, 0);
            EXPECT_NEAR(ckt.states[0][1], slope, 1e-8) << "order " << order << ", degree " << degree;
        }
    });
}

TEST(Integration, GearOfOrderTwoAfterADoubleStep) {
    SimCircuit ckt = afterUnevenSteps(IntegrationMethod::Gear, 2, 0);
    ASSERT_EQ(NUMcoefficients(ckt), Ok);
    // Derivative weights at time 0 for points at 0, -1 and -3: 1/1 + 1/3 = 4/3, then -3/2 and 1/6.
    // They sum to 0, so a constant charge gives no current.
    const std::array expected{4 / 3.0, -3 / 2.0, 1 / 6.0};
    for (std::size_t j = 0; j < expected.size(); ++j) EXPECT_NEAR(ckt.integCoef[j], expected[j], 1e-12) << j;
}

TEST(Integration, OrderWithoutAFormulaIsRefused) {
    // In each case one order above the highest that the method has.
    SimCircuit trapezoidal = afterUnevenSteps(IntegrationMethod::Trapezoidal, 3, 0);
    SimCircuit gear = afterUnevenSteps(IntegrationMethod::Gear, 7, 0);
    EXPECT_EQ(NUMcoefficients(trapezoidal), BadOrder);
    EXPECT_EQ(NUMcoefficients(gear), BadOrder);
}

// The divided difference of a polynomial of the next degree is its leading coefficient, whatever the steps.
TEST(Integration, StepFollowsTheErrorConstantOfTheFormula) {
    forEachFormula([](IntegrationMethod method, int order) {
        // Indexed by order - 1. The trapezoidal method shares the first entry, and just its second
        // order has a constant of its own.
        constexpr std::array gear{1 / 2.0, 2 / 9.0, 3 / 22.0, 12 / 125.0, 10 / 137.0, 20 / 343.0};
        const double constant = method == IntegrationMethod::Trapezoidal && order == 2 ? 1 / 12.0 : gear[order - 1];
        const SimCircuit ckt = afterUnevenSteps(method, order, order + 1);
        const double tolerance = ckt.reltol * std::max(ckt.states[0][0], ckt.states[0][1]);
        // The leading coefficient is 1, so the divided difference drops out and the step follows
        // from constant * step^order = trtol * tolerance.
        const double expected = std::pow(ckt.trtol * tolerance / constant, 1.0 / order);

        // The step is changed in place and may only shrink: one just below the bound stays as it
        // is, one just above is cut to it.
        for (const double given : {0.99 * expected, 1.01 * expected}) {
            double step = given;
            DEVtruncStep(0, ckt, step);
            EXPECT_NEAR(step, std::min(given, expected), 1e-8) << "order " << order;
        }
    });
}

// A voltage that the iteration proposes, the one before it, and what limiting should make of the
// two.
struct LimitCase {
    double vnew;
    double vold;
    double expected;
};

TEST(Limiting, JunctionVoltage) {
    constexpr double vt = 0.025;
    // The critical voltage is 0.6. Below it, or within 2 vt of the old value, the proposal stands.
    // From 0.7 to 2 the rise becomes logarithmic, with 1 + 1.3/0.025 = 53. From 0.9 to 0.65 that
    // argument would be -9, so the critical voltage is taken. From a negative voltage the result
    // is vt ln(1/0.025).
    const LimitCase cases[] = {
        {0.59, -5, 0.59}, {0.74, 0.7, 0.74},          {2, 0.7, 0.7 + vt * std::log(53)},
        {0.65, 0.9, 0.6}, {1, -1, vt * std::log(40)},
    };
    for (const auto& [vnew, vold, expected] : cases) {
        const auto [voltage, limited] = DEVclampJunction(vnew, vold, vt, 0.6);
        EXPECT_NEAR(voltage, expected, 1e-12) << vold << " to " << vnew;
        EXPECT_EQ(limited, expected != vnew);
    }
    // With a negative critical voltage even these exceed it. vt ln(vnew/vt) has no value for -0.01
    // and would give -0.08 for 1e-3, so both must pass unchanged.
    for (const double vnew : {-0.01, 1e-3}) EXPECT_EQ(DEVclampJunction(vnew, -1, vt, -0.04).voltage, vnew);
}

TEST(Limiting, GateAndDrainVoltages) {
    constexpr double vto = 1;
    // Far above threshold, the old 6 allows a rise of 2 * (6 - 1) + 2 = 12, hence 18, and a fall
    // into the middle region stops at vto + 2. From 2, near threshold, the bounds are vto + 4 and
    // vto - 0.5. From 0, below it, a rise stops at vto + 0.5 and a fall after 4.
    const LimitCase gate[] = {{17, 6, 17},  {30, 6, 18}, {0, 6, 3},   {5, 21, 5},  {9, 2, 5},
                              {-3, 2, 0.5}, {9, 0, 1.5}, {-9, 0, -4}, {-1, 0, -1}, {1, -9, 1}};
    for (const auto& [vnew, vold, expected] : gate)
        EXPECT_EQ(DEVclampGate(vnew, vold, vto), expected) << vold << " to " << vnew;

    // From 3.5 upwards a rise may reach 3 * vold + 2, so 14 from 4, and a fall stops at 2. Below
    // that the result stays between -0.5 and 4.
    const LimitCase drain[] = {{10, 1, 4}, {10, 4, 10}, {20, 4, 14}, {0, 5, 2}, {3, 5, 3}, {-3, 1, -0.5}};
    for (const auto& [vnew, vold, expected] : drain)
        EXPECT_EQ(DEVclampVds(vnew, vold), expected) << vold << " to " << vnew;
}

TEST(Meyer, CapacitancesAreContinuousBetweenTheirLimits) {
    constexpr double von = 1;
    const auto capsAt = [](double vgs, double vds) {
        return DEVmeyerCaps(vgs, vgs - vds, von, std::max(vgs - von, 0.0), 0.6, 12);
    };
    const auto distance = [](MeyerCaps<double> a, MeyerCaps<double> b) {
        return std::hypot(a.cgs - b.cgs, a.cgd - b.cgd, a.cgb - b.cgb);
    };

    // With an oxide capacitance of 12 the limits are 12/2 to the bulk in accumulation, 12/3 to the
    // source in saturation and 12/4 to each end at vds = 0. These are half of Meyer's values.
    EXPECT_EQ(distance(capsAt(-1, 2), {.cgb = 6}), 0);
    EXPECT_EQ(distance(capsAt(2, 2), {.cgs = 4}), 0);
    EXPECT_EQ(distance(capsAt(2, 0), {.cgs = 3, .cgd = 3}), 0);

    // From accumulation through saturation into the linear region, and from the linear region into saturation.
    constexpr double step = 1e-3;
    // With vds = 2 saturation ends at vgs = 3; in the second sweep it begins at vds = 2. A jump at
    // such a border would exceed 0.02, while the smooth change within 1e-3 V does not.
    for (double vgs = -1; vgs < 6; vgs += step) ASSERT_LT(distance(capsAt(vgs, 2), capsAt(vgs + step, 2)), 0.02) << vgs;
    for (double vds = 0; vds < 4; vds += step) ASSERT_LT(distance(capsAt(3, vds), capsAt(3, vds + step)), 0.02) << vds;
}

}  // namespace
}  // namespace zarel
