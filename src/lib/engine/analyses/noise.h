// The noise analysis: the spectral density of the noise at an output, and the same referred to an input source.
#pragma once

#include <string>
#include <vector>

#include "engine/analyses/frequency_sweep.h"
#include "engine/source.h"

namespace zarel {

// One run: what the devices' sources are gathered into. Densities are in V^2/Hz or A^2/Hz.
struct NoiseData {
    // The first pass over the devices only learns the names of their outputs.
    bool naming = true;
    std::vector<std::string> names;

    // The present point.
    double frequency = 0;      // Hz
    double lastFrequency = 0;  // the same at the first point
    double inverseSquaredGain = 0;
    double outputDensity = 0;    // of all sources so far
    std::vector<double> values;  // of each source and each instance, then the two spectra
    std::size_t nextSource = 0;

    // The sweep so far.
    int pointCount = 0;
    std::vector<double> lastLogDensities;  // by source
    double outputTotal = 0;                // V^2
    double inputTotal = 0;                 // V^2 or A^2
};

struct NoiseJob : FrequencyJob {
    Branch output;
    Uid input;
    int pointsPerSummary = 0;  // unless 0, only every so many points are delivered, with each source's share

    NoiseData data;
};

// The integral of a density from the last frequency to the present one, taken to follow a power law between them.
double NOISEbandIntegral(double density, double logDensity, double lastLogDensity, const NoiseData& noise);

}  // namespace zarel
