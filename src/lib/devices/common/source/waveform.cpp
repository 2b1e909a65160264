#include "devices/common/source/waveform.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "util/numbers.h"

namespace zarel {
namespace {

// Coefficients by position, with the defaults of those that are left out.
struct Coefficients {
    std::span<const double> given;

    double operator[](std::size_t index) const { return given[index]; }
    double givenOr(std::size_t index, double fallback) const { return index < given.size() ? given[index] : fallback; }
    double nonzeroOr(std::size_t index, double fallback) const {
        return givenOr(index, 0) != 0 ? given[index] : fallback;
    }
};

struct Pulse {
    double val1, val2, delay, rise, fall, width, period;

    Pulse(Coefficients c, RunTimes run)
        : val1(c[0]),
          val2(c[1]),
          delay(c.givenOr(2, 0)),
          rise(c.nonzeroOr(3, run.tstep)),
          fall(c.nonzeroOr(4, run.tstep)),
          width(c.nonzeroOr(5, run.tstop)),
          period(c.nonzeroOr(6, run.tstop)) {}

    double valueAt(double time) const {
        double t = time - delay;
        if (t > period) t -= period * std::floor(t / period);
        if (t <= 0 || t >= rise + width + fall) return val1;
        if (t < rise) return val1 + (val2 - val1) * t / rise;
        if (t <= rise + width) return val2;
        return val2 + (val1 - val2) * (t - (rise + width)) / fall;
    }

    // It lies in the period that holds the time or in the next, whichever way the division rounds.
    std::optional<double> cornerAfter(double time) const {
        const double present = std::max(0.0, std::floor((time - delay) / period));
        for (const double count : {present, present + 1}) {
            for (const double offset : {0.0, rise, rise + width, rise + width + fall}) {
                const double corner = delay + count * period + offset;
                if (offset <= period && corner > time) return corner;
            }
        }
        return std::nullopt;
    }
};

double sineAt(Coefficients c, double time, RunTimes run) {
    const double frequency = c.nonzeroOr(2, 1 / run.tstop);
    const double t = time - c.givenOr(3, 0);
    const double damping = c.givenOr(4, 0);
    if (t <= 0) return c[0];
    return c[0] + c[1] * std::sin(t * frequency * twoPi) * std::exp(-t * damping);
}

double expAt(Coefficients c, double time, RunTimes run) {
    const double riseDelay = c.givenOr(2, run.tstep);
    const double riseTau = c.nonzeroOr(3, run.tstep);
    const double fallDelay = c.nonzeroOr(4, riseDelay + run.tstep);
    const double fallTau = c.nonzeroOr(5, run.tstep);
    if (time <= riseDelay) return c[0];
    const double rising = c[0] + (c[1] - c[0]) * (1 - std::exp(-(time - riseDelay) / riseTau));
    if (time <= fallDelay) return rising;
    return rising + (c[0] - c[1]) * (1 - std::exp(-(time - fallDelay) / fallTau));
}

double sffmAt(Coefficients c, double time, RunTimes run, double w) {
    const double carrier = c.nonzeroOr(2, 1 / run.tstop);
    const double modulationIndex = c.givenOr(3, 0);
    const double signal = c.nonzeroOr(4, 1 / run.tstop);
    return c[0] + c[1] * std::sin(w * carrier * time + modulationIndex * std::sin(w * signal * time));
}

}  // namespace

ErrorCode Waveform::assign(WaveformKind kind, const std::vector<double>& coefficients) {
    if (coefficients.size() < 2) return BadParam;
    std::vector<double> times;
    if (kind == WaveformKind::Pwl) {
        for (std::size_t i = 0; i + 1 < coefficients.size(); i += 2) times.push_back(coefficients[i]);
    }
    kind_ = kind;
    coefficients_ = coefficients;
    pwlTimesRise_ = std::is_sorted(times.begin(), times.end());
    pwlTimes_ = std::move(times);
    return Ok;
}

// Until a transient has been set up there is no final time, and the defaults that are made from it mean nothing.
double Waveform::valueAt(double time, RunTimes run, double sffmTwoPi) const {
    const double value = formulaAt(time, run, sffmTwoPi);
    return run.tstop == 0 && !std::isfinite(value) ? coefficients_[0] : value;
}

double Waveform::formulaAt(double time, RunTimes run, double sffmTwoPi) const {
    const Coefficients c{coefficients_};
    switch (kind_) {
        case WaveformKind::Pulse: return Pulse(c, run).valueAt(time);
        case WaveformKind::Sine: return sineAt(c, time, run);
        case WaveformKind::Exp: return expAt(c, time, run);
        case WaveformKind::Sffm: return sffmAt(c, time, run, sffmTwoPi);
        case WaveformKind::Pwl: return pwlAt(time);
        case WaveformKind::None: break;
    }
    return 0;
}

// The pairs are read from the first: the value at a time is that of the first pair at the time, or lies on the first
// segment that rises over it, and a segment whose time falls holds none. Before the first pair, and where no pair
// holds the time, the first and the last pair give the value.
double Waveform::pwlAt(double time) const {
    const auto level = [this](std::size_t pair) { return coefficients_[2 * pair + 1]; };
    if (time < pwlTimes_.front()) return level(0);
    const std::size_t pair = pwlPairAt(time);
    if (pair + 1 == pwlTimes_.size() || pwlTimes_[pair] == time) return level(pair);
    const double fraction = (time - pwlTimes_[pair]) / (pwlTimes_[pair + 1] - pwlTimes_[pair]);
    return level(pair) + fraction * (level(pair + 1) - level(pair));
}

// The pair that holds the time, or the last when none before it does. Rising times are searched by halves.
std::size_t Waveform::pwlPairAt(double time) const {
    const std::size_t last = pwlTimes_.size() - 1;
    if (pwlTimesRise_) {
        const std::size_t next = std::lower_bound(pwlTimes_.begin(), pwlTimes_.end(), time) - pwlTimes_.begin();
        if (next > last) return last;
        return next == 0 || pwlTimes_[next] == time ? next : next - 1;
    }
    for (std::size_t pair = 0; pair < last; ++pair) {
        const double start = pwlTimes_[pair];
        if (start == time || (start < time && time < pwlTimes_[pair + 1])) return pair;
    }
    return last;
}

std::optional<double> Waveform::cornerAfter(double time, RunTimes run) const {
    if (kind_ == WaveformKind::Pulse) return Pulse({coefficients_}, run).cornerAfter(time);
    if (pwlTimesRise_) {
        const auto next = std::upper_bound(pwlTimes_.begin(), pwlTimes_.end(), time);
        if (next == pwlTimes_.end()) return std::nullopt;
        return *next;
    }
    // Where the times fall back, any of them may be a corner.
    std::optional<double> first;
    for (const double corner : pwlTimes_) {
        if (corner > time && (!first || corner < *first)) first = corner;
    }
    return first;
}

}  // namespace zarel
