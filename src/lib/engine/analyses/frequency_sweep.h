// What the analyses over frequency share: the parameters of their sweep, and the stepping through it.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "engine/analysis.h"
#include "engine/param_rows.h"

namespace zarel {

enum class SweepKind { None = 0, Decades = 1, Octaves = 2, Linear = 3 };

// What `numSteps` counts in a linear sweep: all of its points, or those between its two ends.
enum class LinearCount { AllPoints, InnerPoints };

struct FrequencySweep {
    SweepKind kind = SweepKind::None;
    int numSteps = 0;  // points per decade or octave, or of a linear sweep
    double start = 0;  // Hz
    double stop = 0;   // Hz

    // for (sweep.begin(...); sweep.hasPoint(ckt); sweep.advance()). Without a kind, `begin` answers BadParam.
    ErrorCode begin(LinearCount count);
    bool hasPoint(const SimCircuit& ckt) const;
    void advance();
    double frequency() const { return *frequency_; }

private:
    double step_ = 0;  // a ratio, or for a linear sweep an increment
    std::optional<double> frequency_;
};

struct FrequencyJob : AnalysisJob {
    FrequencySweep sweep;
};

// Opens the job's plot over "frequency", on a logarithmic grid unless the sweep is linear.
ErrorCode openSweepPlot(SimCircuit& ckt, std::string_view name, std::span<const Uid> outputs, ValueKind kind);

// Sets the circuit's mode and omega for the small-signal loads at this frequency.
void tuneTo(SimCircuit& ckt, double frequency);

// Tunes to each remaining frequency of the job's sweep and does its point. A pause comes before a point.
ErrorCode sweepFrequencies(SimCircuit& ckt, ErrorCode (*doPoint)(SimCircuit& ckt, double frequency));

// The describePoint slot.
std::string describeFrequency(const SimCircuit& ckt);

namespace rows {

ErrorCode setSweepStart(FrequencyJob& job, double frequency);
ErrorCode setSweepStop(FrequencyJob& job, double frequency);

template <SweepKind Kind>
bool hasSweepKind(const FrequencyJob& job) {
    return job.sweep.kind == Kind;
}

template <SweepKind Kind>
void setSweepKind(FrequencyJob& job, bool wanted) {
    if (wanted || hasSweepKind<Kind>(job)) job.sweep.kind = wanted ? Kind : SweepKind::None;
}

template <SweepKind Kind>
constexpr ParamInfo sweepKind(std::string_view keyword, int id, std::string_view description) {
    return ruled<setSweepKind<Kind>, hasSweepKind<Kind>>(keyword, id, SetAsk, description);
}

template <auto Member>
using SweepAccess = FieldAccess<&FrequencyJob::sweep, Member>;

}  // namespace rows

// The sweep's rows of a parameter table. The three kinds have the ids from `firstKindId` on.
constexpr auto sweepRows(int firstKindId) {
    using namespace rows;
    return std::array{
        ruled<setSweepStart, SweepAccess<&FrequencySweep::start>::get>("start", 4, SetAsk, "starting frequency"),
        ruled<setSweepStop, SweepAccess<&FrequencySweep::stop>::get>("stop", 5, SetAsk, "ending frequency"),
        field<&FrequencyJob::sweep, &FrequencySweep::numSteps>("numsteps", 6, SetAsk, "number of frequencies"),
        sweepKind<SweepKind::Decades>("dec", firstKindId, "step by decades"),
        sweepKind<SweepKind::Octaves>("oct", firstKindId + 1, "step by octaves"),
        sweepKind<SweepKind::Linear>("lin", firstKindId + 2, "step linearly"),
    };
}

}  // namespace zarel
