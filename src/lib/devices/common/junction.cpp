#include "devices/common/junction.h"

namespace zarel {
namespace {

// A built-in potential is vt ln(Na Nd / ni^2), and ni^2 goes with T^3 exp(-Eg / kT). So with p0 its value at the
// reference temperature T0,
//
//     p(T) = p0 T/T0 + shift(T),    shift(T) = -2 vt (1.5 ln(T/T0) + q (Eg(T0) / 2kT0 - Eg(T) / 2kT)).
double potentialShift(double temp) {
    constexpr double referenceGapTerm = 1.3454442398941469e20;  // Eg(T0) / 2kT0, 1/C
    const double gapTerm = bandGap(temp) / (2 * boltzmann * temp);
    return -2 * ENGkOverQ * temp *
           (1.5 * std::log(temp / referenceTemp) + electronCharge * (referenceGapTerm - gapTerm));
}

double referencePotential(double potential, double tnom) {
    return (potential - potentialShift(tnom)) / (tnom / referenceTemp);
}

}  // namespace

DepletionLayer::DepletionLayer(double potential, double grading, double fc)
    : potential_(potential),
      grading_(grading),
      knee_(fc * potential),
      atKnee_(powerLaw(knee_)),
      slope_(grading * atKnee_.capacitance / (potential - knee_)) {}

Taylor3 DepletionLayer::at(double zeroBiasCapacitance, const Taylor3& v) const {
    if (zeroBiasCapacitance == 0) return 0;
    const auto [charge, capacitance] = at(zeroBiasCapacitance, v.value);
    if (v >= knee_) return TAYchain(v, {charge, capacitance, zeroBiasCapacitance * slope_, 0});
    const double headroom = potential_ - v.value;
    const double slope = grading_ * capacitance / headroom;
    return TAYchain(v, {charge, capacitance, slope, (grading_ + 1) * slope / headroom});
}

// Eg(T) = Eg(0) - alpha T^2 / (T + beta).
double bandGap(double temp) {
    constexpr double gapAtZero = 1.16;  // eV
    constexpr double alpha = 7.02e-4;   // eV/K
    constexpr double beta = 1108;       // K
    return gapAtZero - alpha * temp * temp / (temp + beta);
}

double saturationLogGrowth(double ratio, double eg, double vt, double exponent) {
    return (ratio - 1) * eg / vt + exponent * std::log(ratio);
}

double potentialAt(double potential, double tnom, double temp) {
    return temp / referenceTemp * referencePotential(potential, tnom) + potentialShift(temp);
}

double capacitanceFactor(double potential, double grading, double tnom, double temp) {
    constexpr double permittivityDrift = 4e-4;  // 1/K
    const double p0 = referencePotential(potential, tnom);
    const auto relativeToReference = [&](double t, double p) {
        return 1 + grading * (permittivityDrift * (t - referenceTemp) - (p - p0) / p0);
    };
    return relativeToReference(temp, potentialAt(potential, tnom, temp)) / relativeToReference(tnom, potential);
}

}  // namespace zarel
