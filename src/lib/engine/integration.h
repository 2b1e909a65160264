// Numerical integration: turning a charge into a current, and judging the time step by it.
//
// A charge (or flux) takes two consecutive state slots: q holds the charge and q + 1 its current. With c = integCoef,
//
//     trapezoidal, order 2:   i0 = c[0] (q0 - q1) - c[1] i1
//     every other formula:    i0 = c[0] q0 + c[1] q1 + ... + c[order] q[order]
//
// where the digit counts time points back from the one being computed.
#pragma once

#include "engine/circuit.h"
#include "engine/stamps.h"

namespace zarel {

// A charge and its slope by the voltage that controls it.
struct StoredCharge {
    double charge = 0;       // C
    double capacitance = 0;  // F

    StoredCharge& operator+=(const StoredCharge& other) {
        charge += other.charge;
        capacitance += other.capacitance;
        return *this;
    }
};

// A charge over one time step: its current is `current` plus integCoef[0] times the charge.
struct Companion {
    double conductance;
    double current;
};

// Sets integCoef for the step about to be taken. BadOrder or BadMethod when there is no such formula.
ErrorCode NUMcoefficients(SimCircuit& ckt);

// Puts the current of the charge in slot q into slot q + 1.
inline Companion DEVintegrateCharge(SimCircuit& ckt, double capacitance, int q) {
    const auto& c = ckt.integCoef;
    double* now = &ckt.states[0][q];
    double current = 0;
    if (ckt.method == IntegrationMethod::Trapezoidal && ckt.order == 2) {
        const double* last = &ckt.states[1][q];
        current = -last[1] * c[1] + c[0] * (now[0] - last[0]);
    } else {
        for (int back = ckt.order; back >= 0; --back) current += c[back] * ckt.states[back][q];
    }
    now[1] = current;
    return {.conductance = c[0] * capacitance, .current = current - c[0] * now[0]};
}

// The current of the charge in an instance's slot, with its slope. The first time step has no past, so it takes the
// present charge and current for the last ones too.
inline Linearised integrate(SimCircuit& ckt, const DeviceInstance& instance, int slot, double capacitance) {
    const double* now = ckt.state0(instance) + slot;
    double* last = ckt.state1(instance) + slot;
    const bool firstStep = has(ckt.mode, Mode::InitTran);
    if (firstStep) last[0] = now[0];
    const Companion companion = DEVintegrateCharge(ckt, capacitance, instance.stateBase + slot);
    if (firstStep) last[1] = now[1];
    return {.current = now[1], .conductance = companion.conductance};
}

// Lowers the step to what the truncation error of the charge in slot q allows.
void DEVtruncStep(int q, const SimCircuit& ckt, double& step);

// The value of slot q at the new time point, on the line through the last two.
inline double DEVpredictState(const SimCircuit& ckt, int q) {
    const double ratio = ckt.delta / ckt.stepHistory[1];
    return (1 + ratio) * ckt.states[1][q] - ratio * ckt.states[2][q];
}

}  // namespace zarel
