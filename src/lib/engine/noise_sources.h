// Noise as the devices see it. An evalNoise operation works out what each of its sources contributes to the output
// and hands the list to NOISEcollect, which names, sums, integrates and delivers them.
#pragma once

#include <initializer_list>
#include <string_view>

#include "engine/circuit.h"
#include "engine/stamps.h"

namespace zarel {

enum class NoiseKind {
    Shot = 1,     // the parameter is a current
    Thermal = 2,  // the parameter is a conductance
    Gain = 3,     // the squared gain alone, for a source with a law of its own
};

// The spectral density at the output, at the present frequency, of a noise current through the branch.
double NOISEsourceDensity(const SimCircuit& ckt, NoiseKind kind, Branch branch, double parameter = 0);

// The same for a flicker source of density kf |current|^af / f.
double NOISEflickerDensity(const SimCircuit& ckt, const NoiseData& noise, Branch branch, double current, double kf,
                           double af);

struct NoiseSource {
    std::string_view suffix;  // follows the instance's name in the name of the output
    double density;
};

// Takes the sources of one instance, which are the same at every call. Several sources are followed by one more
// output, without a suffix, for their sum.
void NOISEcollect(NoiseData& noise, const DeviceInstance& instance, std::initializer_list<NoiseSource> sources);

}  // namespace zarel
