// The AC analysis: the response of the linearised circuit to its sources' AC values, over a sweep of frequencies.
#include "engine/analyses/analyses.h"
#include "engine/analyses/frequency_sweep.h"
#include "engine/operating_point.h"
#include "engine/small_signal.h"

namespace zarel {
namespace {

constexpr auto params = sweepRows(1);

// The sweep is checked first, so a bad one fails before the operating point is computed.
ErrorCode start(SimCircuit& ckt) {
    auto& job = currentJobOf<FrequencyJob>(ckt);
    if (const ErrorCode error = job.sweep.begin(LinearCount::AllPoints)) return error;
    if (const ErrorCode error = lineariseAndKeep(ckt, "AC Operating Point")) return error;
    return openSweepPlot(ckt, job.name, CKToutputNames(ckt), ValueKind::Complex);
}

// The frequency passed in only labels the output; NUMacSolve works from the state in ckt.
ErrorCode doPoint(SimCircuit& ckt, double frequency) {
    if (const ErrorCode error = NUMacSolve(ckt)) return error;
    return CKTsendComplex(ckt, frequency, ckt.currentJob->plot);
}

// Without restart, start is skipped and the sweep goes on from the state kept in the job, into the
// plot that is already open.
ErrorCode ACrun(SimCircuit& ckt, bool restart) {
    if (const ErrorCode error = restart ? start(ckt) : Ok) return error;
    return sweepFrequencies(ckt, doPoint);
}

}  // namespace

constinit const AnalysisType acType{
    .name = "AC",
    .description = "A.C. Small signal analysis",
    .params = params,
    .newJob = newJobOf<FrequencyJob>,
    .run = ACrun,
    .describePoint = describeFrequency,
};

}  // namespace zarel
