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

double sffmAt(Coefficients c, double time, RunTimes run) {
    const double carrier = c.nonzeroOr(2, 1 / run.tstop);
    const double modulationIndex = c.givenOr(3, 0);
    const double signal = c.nonzeroOr(4, 1 / run.tstop);
    return c[0] + c[1] * std::sin(twoPi * carrier * time + modulationIndex * std::sin(twoPi * signal * time));
}

}  // namespace

ErrorCode Waveform::assign(WaveformKind kind, const std::vector<double>& coefficients) {
    if (coefficients.size() < 2) return BadParam;
    std::vector<double> times;
    if (kind == WaveformKind::Pwl) {
        for (std::size_t i = 0; i + 1 < coefficients.size(); i += 2) times.push_back(coefficients[i]);
        if (!std::is_sorted(times.begin(), times.end())) return BadValue;
    }
    kind_ = kind;
    coefficients_ = coefficients;
    pwlTimes_ = std::move(times);
    return Ok;
}

// Until a transient has been set up there is no final time, and the defaults that are made from it mean nothing.
double Waveform::valueAt(double time, RunTimes run) const {
    const double value = formulaAt(time, run);
    return run.tstop == 0 && !std::isfinite(value) ? coefficients_[0] : value;
}

double Waveform::formulaAt(double time, RunTimes run) const {
    const Coefficients c{coefficients_};
    switch (kind_) {
        case WaveformKind::Pulse: return Pulse(c, run).valueAt(time);
        case WaveformKind::Sine: return sineAt(c, time, run);
        case WaveformKind::Exp: return expAt(c, time, run);
        case WaveformKind::Sffm: return sffmAt(c, time, run);
        case WaveformKind::Pwl: return pwlAt(time);
        case WaveformKind::None: break;
    }
    return 0;
}

// At a time that several pairs share, the first of them counts.
double Waveform::pwlAt(double time) const {
    const auto level = [this](std::size_t pair) { return coefficients_[2 * pair + 1]; };
    const std::size_t next = std::lower_bound(pwlTimes_.begin(), pwlTimes_.end(), time) - pwlTimes_.begin();
    if (next == pwlTimes_.size()) return level(next - 1);
    if (next == 0 || pwlTimes_[next] == time) return level(next);
    const double fraction = (time - pwlTimes_[next - 1]) / (pwlTimes_[next] - pwlTimes_[next - 1]);
    return level(next - 1) + fraction * (level(next) - level(next - 1));
}

std::optional<double> Waveform::cornerAfter(double time, RunTimes run) const {
    if (kind_ == WaveformKind::Pulse) return Pulse({coefficients_}, run).cornerAfter(time);
    const auto next = std::upper_bound(pwlTimes_.begin(), pwlTimes_.end(), time);
    if (next == pwlTimes_.end()) return std::nullopt;
    return *next;
}

}  // namespace zarel
