// The transfer-function analysis: the DC small-signal gain from a source to an output, and the impedance at each of
// the two. Every value comes from the response to a unit excitation, solved with the operating point's factors.
#include "engine/analyses/analyses.h"
#include "engine/operating_point.h"
#include "engine/param_rows.h"
#include "engine/passes.h"
#include "engine/small_signal.h"
#include "engine/source.h"

namespace zarel {
namespace {

struct TfJob : AnalysisJob {
    Uid input;
    Uid outputSource;    // the output is its current; without one, the voltage between these nodes:
    Branch outputNodes;  //
    std::string outputText;
};

template <int Branch::*End>
void setOutputNode(TfJob& job, CircuitNode* node) {
    job.outputNodes.*End = node->number;
    job.outputSource = {};
}

using enum ParamFlags;

constexpr std::array params{
    ruled<setOutputNode<&Branch::pos>>("outpos", 1, Set, "Positive output node"),
    ruled<setOutputNode<&Branch::neg>>("outneg", 2, Set, "Negative output node"),
    field<&TfJob::outputText>("outname", 5, Set, "Name of output variable"),
    field<&TfJob::outputSource>("outsrc", 3, Set, "Output source"),
    field<&TfJob::input>("insrc", 4, Set, "Input source"),
};

// A place where the circuit is driven, and where the answer is read in the same equations: a current goes in and a
// voltage results, or a voltage is set in a branch equation and its current results.
struct Port {
    Branch equations;
    bool voltageDriven;
};

// Leaves the response to a unit drive of the port in `rhs`.
ErrorCode drive(SimCircuit& ckt, Port port) {
    setUnitExcitation(ckt, port.equations);
    if (const ErrorCode error = checkEmptyEquations(ckt, ckt.rhs)) return error;
    MATsolve(*ckt.matrix, ckt.rhs);
    return Ok;
}

// The impedance at the port that has just been driven. A branch's current counts into its positive end.
double impedanceAt(const SimCircuit& ckt, Port port) {
    constexpr double openCircuit = 1e20;  // ohm
    const double response = port.equations.voltage(ckt.rhs);
    if (!port.voltageDriven) return response;
    return std::abs(response) < 1 / openCircuit ? openCircuit : -1 / response;
}

ErrorCode reportMissing(Uid source) {
    report(Severity::Warning, "Transfer function source %s not in circuit", source);
    return NotFound;
}

std::array<Uid, 3> outputNames(SimCircuit& ckt, const TfJob& job) {
    return {outputName(ckt, "Transfer_function"), outputName(ckt, "Input_impedance", job.input),
            job.outputSource ? outputName(ckt, "Output_impedance", job.outputSource)
                             : outputName(ckt, txt_format("output_impedance_at_%s", job.outputText))};
}

ErrorCode TFrun(SimCircuit& ckt, bool) {
    auto& job = currentJobOf<TfJob>(ckt);
    if (const ErrorCode error = CKTsolveOp(ckt, Mode::DcOp)) return error;

    const SourceInstance* source = findSource(ckt, job.input);
    if (!source) return reportMissing(job.input);
    const Port input{source->drive(), source->branch != 0};
    Port output{job.outputNodes, false};
    if (job.outputSource) {
        output = {{CKTbranchOf(ckt, job.outputSource), 0}, true};
        if (output.equations.pos == 0) return reportMissing(job.outputSource);
    }

    if (const ErrorCode error = drive(ckt, input)) return error;
    const double gain = output.equations.voltage(ckt.rhs);
    const double inputImpedance = impedanceAt(ckt, input);
    if (const ErrorCode error = drive(ckt, output)) return error;
    const std::array values{gain, inputImpedance, impedanceAt(ckt, output)};

    if (const ErrorCode error = job.plot.open(ckt, job.name, "", outputNames(ckt, job), ValueKind::Real)) return error;
    return job.plot.send(0, std::span<const double>(values));
}

}  // namespace

constinit const AnalysisType tfType{
    .name = "TF",
    .description = "transfer function analysis",
    .params = params,
    .newJob = newJobOf<TfJob>,
    .run = TFrun,
};

}  // namespace zarel
