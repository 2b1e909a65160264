// The fourier command: the harmonics of waveforms over the last period of their fundamental.
#pragma once

#include <span>
#include <vector>

#include "shell/words.h"

namespace zarel {

struct Harmonic {
    double frequency = 0;  // Hz
    double magnitude = 0;
    double phase = 0;          // degrees, against a sine that starts with the period
    double normMagnitude = 0;  // divided by the fundamental's
    double normPhase = 0;      // less the fundamental's
};

struct Spectrum {
    std::vector<Harmonic> harmonics;  // the mean value, the fundamental, and so on
    double distortion = 0;            // total harmonic distortion, percent
};

// The first `rows` harmonics (at least one) of samples that are evenly spaced over one period.
Spectrum four_transform(std::span<const double> samples, std::size_t rows, double fundamental);

void com_fourier(const WordChain& words);

// The same, telling whether every expression could be analysed.
bool ft_fourier(const WordChain& words);

}  // namespace zarel
