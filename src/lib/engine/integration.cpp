#include "engine/integration.h"

namespace zarel {
namespace {

constexpr int largestGearOrder = 6;

// The constant of each formula's local truncation error, by order from 1.
constexpr std::array trapezoidalErrors{0.5, 0.08333333333};
constexpr std::array<double, largestGearOrder> gearErrors{0.5,   0.2222222222,  0.1363636364,
                                                          0.096, 0.07299270073, 0.0583090379};

// Gear's formula of order k is exact for the polynomials up to degree k. With x[j] the age of point j in units of the
// step h, the powers of x give
//
//     sum c[j] = 0,        sum c[j] x[j] = -1/h,        sum c[j] x[j]^i = 0  for i = 2 .. k.
//
// x[0] is 0, so the equations from i = 1 on settle c[1] to c[k] alone; elimination needs no pivoting for them.
void gearCoefficients(SimCircuit& ckt) {
    const int k = ckt.order;
    auto& c = ckt.integCoef;
    c = {0, -1 / ckt.delta};

    std::array<std::array<double, largestGearOrder + 1>, largestGearOrder + 1> powers;
    double age = 0;
    for (int j = 1; j <= k; ++j) {
        age += ckt.stepHistory[j - 1];
        powers[0][j] = 1;
        for (int i = 1; i <= k; ++i) powers[i][j] = powers[i - 1][j] * (age / ckt.delta);
    }

    for (int pivot = 1; pivot <= k; ++pivot) {
        for (int i = pivot + 1; i <= k; ++i) {
            const double factor = powers[i][pivot] / powers[pivot][pivot];
            for (int j = pivot + 1; j <= k; ++j) powers[i][j] -= factor * powers[pivot][j];
            c[i] -= factor * c[pivot];
        }
    }

    for (int i = k; i >= 0; --i) {
        for (int j = i + 1; j <= k; ++j) c[i] -= powers[i][j] * c[j];
        if (i > 0) c[i] /= powers[i][i];
    }
}

// The divided difference of slot q over the present point and the Order + 1 before it. The order is a constant so that
// the table unrolls into registers: this runs for every charge at every step.
template <int Order>
double dividedDifference(const SimCircuit& ckt, int q) {
    std::array<double, Order + 2> difference;
    std::array<double, Order + 2> span{};  // the time that each difference covers
#pragma GCC unroll 8
    for (int i = 0; i <= Order + 1; ++i) difference[i] = ckt.states[i][q];
#pragma GCC unroll 8
    for (int last = Order; last >= 0; --last) {
#pragma GCC unroll 8
        for (int i = 0; i <= last; ++i) {
            span[i] = span[i + 1] + ckt.stepHistory[i];
            difference[i] = (difference[i] - difference[i + 1]) / span[i];
        }
    }
    return difference[0];
}

// Applied to exact charges, a formula of order k misses the charge over a step h by e h^(k+1) q^(k+1), with e its error
// constant (1/2 at order 1, 1/12 for the trapezoid, 2/9 for Gear's second order), and so misses the current by
// e h^k q^(k+1) / b, with b the weight of the new point's current in the formula (1, 1/2 and 2/3). The divided
// difference d over the new point and the k + 1 before it is about q^(k+1) / (k+1)!. The step is the h at which
// e h^k |d| reaches trtol times the tolerance of the current, where the current's own error is (k+1)!/b times as much:
// 2 at order 1, 12 for the trapezoid and 9 for Gear's second order.
template <int Order>
void limitStep(int q, const SimCircuit& ckt, double& step) {
    const double* now = &ckt.states[0][q];
    const double* last = &ckt.states[1][q];
    const double byCurrent = ckt.abstol + ckt.reltol * std::max(std::abs(now[1]), std::abs(last[1]));
    const double byCharge = ckt.reltol * std::max({std::abs(now[0]), std::abs(last[0]), ckt.chgtol}) / ckt.delta;

    double errorConstant = gearErrors[Order - 1];
    if constexpr (Order <= trapezoidalErrors.size()) {
        if (ckt.method == IntegrationMethod::Trapezoidal) errorConstant = trapezoidalErrors[Order - 1];
    }
    const double error = std::max(ckt.abstol, errorConstant * std::abs(dividedDifference<Order>(ckt, q)));
    const double power = ckt.trtol * std::max(byCurrent, byCharge) / error;

    if constexpr (Order == 1) {
        step = std::min(step, power);
    } else if constexpr (Order == 2) {
        if (power < step * step) step = std::min(step, std::sqrt(power));
    } else {
        step = std::min(step, std::exp(std::log(power) / Order));
    }
}

constexpr std::array stepLimiters{limitStep<1>, limitStep<2>, limitStep<3>, limitStep<4>, limitStep<5>, limitStep<6>};

}  // namespace

ErrorCode NUMcoefficients(SimCircuit& ckt) {
    switch (ckt.method) {
        case IntegrationMethod::Trapezoidal:
            if (ckt.order == 1) {
                ckt.integCoef = {1 / ckt.delta, -1 / ckt.delta};
            } else if (ckt.order == 2) {
                ckt.integCoef = {2 / ckt.delta, 1};
            } else {
                return BadOrder;
            }
            return Ok;
        case IntegrationMethod::Gear:
            if (ckt.order < 1 || ckt.order > largestGearOrder) return BadOrder;
            gearCoefficients(ckt);
            return Ok;
    }
    return BadMethod;
}

void DEVtruncStep(int q, const SimCircuit& ckt, double& step) {
    stepLimiters[ckt.order - 1](q, ckt, step);
}

}  // namespace zarel
