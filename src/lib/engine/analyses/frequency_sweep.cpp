/*
 * Steps an analysis through its frequencies and checks the limits that its job is given.
 * sweepFrequencies drives the loop: while hasPoint accepts the present frequency, it sets the
 * circuit's omega and mode and hands the point to the analysis's callback. The position lives in
 * the job's FrequencySweep, so begin must come first; before it there is no frequency, and no
 * point is done.
 */
#include "engine/analyses/frequency_sweep.h"

#include <limits>

#include "engine/error_text.h"

namespace zarel {
namespace {

bool isFrequency(double value) {
    return value > 0 && std::isfinite(value);
}

// A refused start or stop leaves the sweep starting at 1 Hz.
ErrorCode refuseFrequency(FrequencyJob& job) {
    constexpr double fallback = 1;  // Hz
    job.sweep.start = fallback;
    return failWith(BadValue, "Frequency of 0 is invalid");
}

}  // namespace

// Ten points per decade give a ratio of about 1.259. For a linear sweep from 10 to 22 with
// numSteps 5, AllPoints makes 4 intervals of 3 and InnerPoints makes 6 of 2.
ErrorCode FrequencySweep::begin(LinearCount count) {
    const double points = std::max(numSteps, 1);
    switch (kind) {
        case SweepKind::None: return BadParam;
        case SweepKind::Decades: step_ = std::exp(std::numbers::ln10 / points); break;
        case SweepKind::Octaves: step_ = std::exp(std::numbers::ln2 / points); break;
        case SweepKind::Linear:
            const double intervals = count == LinearCount::AllPoints ? points - 1 : std::max(numSteps, 0) + 1.0;
            // A single point leaves no interval; the infinite step makes advance end the sweep
            // after the start.
            step_ = intervals > 0 ? (stop - start) / intervals : std::numeric_limits<double>::infinity();
    }
    frequency_ = start;
    return Ok;
}

// The margin keeps the last point when rounding has put it just beyond the stop.
bool FrequencySweep::hasPoint(const SimCircuit& ckt) const {
    const double margin = ckt.reltol * (kind == SweepKind::Linear ? step_ : step_ * stop);
    return frequency_ && !(*frequency_ > stop + margin);
}

void FrequencySweep::advance() {
    const double next = kind == SweepKind::Linear ? *frequency_ + step_ : *frequency_ * step_;
    // A step that does not raise the frequency, as when a linear sweep starts at its stop, or that
    // overflows, empties it and so ends the loop.
    frequency_ = next > *frequency_ && std::isfinite(next) ? std::optional(next) : std::nullopt;
}

ErrorCode openSweepPlot(SimCircuit& ckt, std::string_view name, std::span<const Uid> outputs, ValueKind kind) {
    auto& job = currentJobOf<FrequencyJob>(ckt);
    if (const ErrorCode error = job.plot.open(ckt, name, "frequency", outputs, kind)) return error;
    if (job.sweep.kind != SweepKind::Linear) job.plot.useLogarithmicGrid();
    return Ok;
}

void tuneTo(SimCircuit& ckt, double frequency) {
    ckt.omega = twoPi * frequency;
    ckt.enterMode(Mode::Ac);
}

ErrorCode sweepFrequencies(SimCircuit& ckt, ErrorCode (*doPoint)(SimCircuit& ckt, double frequency)) {
    for (FrequencySweep& sweep = currentJobOf<FrequencyJob>(ckt).sweep; sweep.hasPoint(ckt); sweep.advance()) {
        // Leaving before advance keeps this frequency as the present one, so a later call resumes
        // with it.
        if (frontEnd().OUTcheckPause()) return Pause;
        tuneTo(ckt, sweep.frequency());
        if (const ErrorCode error = doPoint(ckt, sweep.frequency())) return error;
    }
    return Ok;
}

std::string describeFrequency(const SimCircuit& ckt) {
    return txt_format("frequency = %g: ", ckt.omega / twoPi);
}

ErrorCode rows::setSweepStart(FrequencyJob& job, double frequency) {
    if (!isFrequency(frequency)) return refuseFrequency(job);
    job.sweep.start = frequency;
    return Ok;
}

ErrorCode rows::setSweepStop(FrequencyJob& job, double frequency) {
    if (!isFrequency(frequency)) return refuseFrequency(job);
    job.sweep.stop = frequency;
    return Ok;
}

}  // namespace zarel
