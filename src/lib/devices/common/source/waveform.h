// The waveforms of the independent sources: their values, and the corners that a transient must not step over.
//
//     pulse   val1 val2 td tr tf pw per
//     sine    vo va freq td theta
//     exp     val1 val2 td1 tau1 td2 tau2
//     sffm    vo va fc mdi fs
//     pwl     t1 x1 t2 x2 ...
#pragma once

#include <optional>
#include <vector>

#include "util/error_code.h"
#include "util/numbers.h"

namespace zarel {

enum class WaveformKind { None = 0, Pulse = 1, Sine = 2, Exp = 3, Sffm = 4, Pwl = 5 };

// The print step and the final time of the run, from which missing coefficients take their values.
struct RunTimes {
    double tstep;
    double tstop;
};

// The radians of a cycle in frequency modulation. The voltage source's are 2 pi to nine decimals, the current
// source's 2 pi in full; over many cycles the two waves part.
inline constexpr double voltageSffmTwoPi = 6.283185308;
inline constexpr double currentSffmTwoPi = twoPi;

class Waveform {
public:
    // BadParam for fewer than two coefficients; nothing changes then.
    ErrorCode assign(WaveformKind kind, const std::vector<double>& coefficients);

    explicit operator bool() const { return kind_ != WaveformKind::None; }
    WaveformKind kind() const { return kind_; }
    const std::vector<double>& coefficients() const { return coefficients_; }

    double valueAt(double time, RunTimes run, double sffmTwoPi) const;

    // The first corner that is later than the time. Only a pulse and a PWL curve have any.
    std::optional<double> cornerAfter(double time, RunTimes run) const;

private:
    double formulaAt(double time, RunTimes run, double sffmTwoPi) const;
    double pwlAt(double time) const;
    std::size_t pwlPairAt(double time) const;

    WaveformKind kind_ = WaveformKind::None;
    std::vector<double> coefficients_;
    std::vector<double> pwlTimes_;  // of the complete pairs
    bool pwlTimesRise_ = true;      // never decrease
};

}  // namespace zarel
