// The densities of the devices' noise sources, and their sums and integrals.
#include "engine/noise_sources.h"

#include "engine/analyses/noise.h"

namespace zarel {
namespace {

// The squared gain to the output from a unit drive of two equations, read from the adjoint solution.
double squaredGainFrom(const SimCircuit& ckt, Branch drive) {
    return square(drive.voltage(ckt.rhs)) + square(drive.voltage(ckt.irhs));
}

double safeLog(double x) {
    constexpr double smallest = 1e-38;
    return std::log(std::max(x, smallest));
}

// Each source is integrated by itself, because it follows a power law much better than a sum does.
void integrateSource(NoiseData& noise, double density) {
    const double logDensity = safeLog(density);
    if (noise.pointCount == 0) {
        noise.lastLogDensities.push_back(logDensity);
        return;
    }
    double& lastLogDensity = noise.lastLogDensities[noise.nextSource++];
    const double band = NOISEbandIntegral(density, logDensity, lastLogDensity, noise);
    noise.outputTotal += band;
    noise.inputTotal += band * noise.inverseSquaredGain;
    lastLogDensity = logDensity;
}

void nameSources(NoiseData& noise, Uid instance, std::initializer_list<NoiseSource> sources) {
    for (const NoiseSource& source : sources) noise.names.push_back(txt_format("onoise_%s%s", instance, source.suffix));
    if (sources.size() > 1) noise.names.push_back(txt_format("onoise_%s", instance));
}

}  // namespace

double NOISEsourceDensity(const SimCircuit& ckt, NoiseKind kind, Branch branch, double parameter) {
    const double gain = squaredGainFrom(ckt, branch);
    if (kind == NoiseKind::Shot) return gain * 2 * electronCharge * std::abs(parameter);
    if (kind == NoiseKind::Thermal) return parameter * gain * 4 * boltzmann * ckt.temp;
    return gain;
}

double NOISEflickerDensity(const SimCircuit& ckt, const NoiseData& noise, Branch branch, double current, double kf,
                           double af) {
    if (kf == 0) return 0;
    return squaredGainFrom(ckt, branch) * kf * std::exp(af * safeLog(std::abs(current))) / noise.frequency;
}

// With the density d (f/f1)^e and r = ln(f1/f0), the integral from f0 to f1 is
//
//     d f1 (1 - exp(-(e + 1) r)) / (e + 1),        or d f1 r where e = -1.
double NOISEbandIntegral(double density, double logDensity, double lastLogDensity, const NoiseData& noise) {
    constexpr double negligible = 1e-10;
    const double logStep = std::log(noise.frequency / noise.lastFrequency);
    const double exponent = (logDensity - lastLogDensity) / logStep;
    if (std::abs(exponent + 1) < negligible) return density * noise.frequency * logStep;
    return density * noise.frequency * -std::expm1(-(exponent + 1) * logStep) / (exponent + 1);
}

void NOISEcollect(NoiseData& noise, const DeviceInstance& instance, std::initializer_list<NoiseSource> sources) {
    if (noise.naming) return nameSources(noise, instance.name, sources);
    double sum = 0;
    for (const NoiseSource& source : sources) {
        sum += source.density;
        noise.values.push_back(source.density);
        integrateSource(noise, source.density);
    }
    if (sources.size() > 1) noise.values.push_back(sum);
    noise.outputDensity += sum;
}

}  // namespace zarel
