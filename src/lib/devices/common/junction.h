// The physics of a pn junction that diodes and transistors share: its depletion charge, its dependence on
// temperature, and the voltage above which Newton steps are limited.
#pragma once

#include <cmath>

#include "engine/constants.h"
#include "engine/integration.h"
#include "engine/taylor.h"

namespace zarel {

// The voltage at which the curve saturationCurrent * exp(v / vt) bends most sharply.
inline double criticalVoltage(double vt, double saturationCurrent) {
    return vt * std::log(vt / (ENGsqrt2 * saturationCurrent));
}

// A depletion layer of potential vj and grading coefficient m, per unit of zero-bias capacitance:
//
//     C(v) = (1 - v/vj)^-m        Q(v) = vj (1 - (1 - v/vj)^(1-m)) / (1 - m)
//
// C would be infinite at vj, so from the knee fc * vj on it follows its tangent.
class DepletionLayer {
public:
    DepletionLayer() = default;
    DepletionLayer(double potential, double grading, double fc);

    double knee() const { return knee_; }

    StoredCharge at(double zeroBiasCapacitance, double v) const {
        if (zeroBiasCapacitance == 0) return {};
        const StoredCharge unit = v < knee_ ? powerLaw(v) : tangent(v - knee_);
        return {zeroBiasCapacitance * unit.charge, zeroBiasCapacitance * unit.capacitance};
    }

    // The charge with its derivatives.
    Taylor1 at(double zeroBiasCapacitance, const Taylor1& v) const {
        const auto [charge, capacitance] = at(zeroBiasCapacitance, v.value);
        return TAYchain(v, {charge, capacitance, 0, 0});
    }
    Taylor3 at(double zeroBiasCapacitance, const Taylor3& v) const;

private:
    StoredCharge powerLaw(double v) const {
        const double u = 1 - v / potential_;
        const double capacitance = grading_ == 0.5 ? 1 / std::sqrt(u) : std::exp(-grading_ * std::log(u));
        const double integral = grading_ == 1 ? -std::log(u) : (1 - u * capacitance) / (1 - grading_);
        return {potential_ * integral, capacitance};
    }

    StoredCharge tangent(double beyond) const {
        return {atKnee_.charge + beyond * (atKnee_.capacitance + slope_ * beyond / 2),
                atKnee_.capacitance + slope_ * beyond};
    }

    double potential_ = 1;  // V
    double grading_ = 0;
    double knee_ = 0;  // V
    StoredCharge atKnee_;
    double slope_ = 0;  // of the capacitance at the knee, 1/V
};

// The band gap of silicon at a temperature in kelvin, eV.
double bandGap(double temp);

// The logarithm of the factor by which a saturation current grows from tnom to a temperature T:
//
//     is(T) / is(tnom) = ratio^exponent exp((ratio - 1) eg / vt),    ratio = T / tnom,
//
// with the activation energy eg in eV and vt the thermal voltage at T, times the emission coefficient if any.
double saturationLogGrowth(double ratio, double eg, double vt, double exponent);

// A built-in potential that was measured at tnom, at the temperature temp.
double potentialAt(double potential, double tnom, double temp);

// The factor by which the zero-bias capacitance of a junction with that potential changes from tnom to temp.
double capacitanceFactor(double potential, double grading, double tnom, double temp);

}  // namespace zarel
