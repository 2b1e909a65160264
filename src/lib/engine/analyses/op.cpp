// The operating-point analysis: one point with the DC value of every unknown.
#include "engine/analyses/analyses.h"
#include "engine/operating_point.h"

namespace zarel {
namespace {

ErrorCode OPrun(SimCircuit& ckt, bool) {
    AnalysisJob& job = *ckt.currentJob;
    if (const ErrorCode error = job.plot.open(ckt, job.name, "", CKToutputNames(ckt), ValueKind::Real)) return error;
    if (const ErrorCode error = linearise(ckt)) return error;
    return CKTsendReal(ckt, 0, job.plot);
}

}  // namespace

constinit const AnalysisType opType{
    .name = "OP",
    .description = "D.C. Operating point analysis",
    .newJob = newJobOf<AnalysisJob>,
    .run = OPrun,
};

}  // namespace zarel
