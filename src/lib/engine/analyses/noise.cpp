/*
 * Computes, at each frequency of a sweep, the noise density at an output and the same density
 * divided by the squared gain from the input. A fresh run finds the input source, linearises the
 * circuit, lets the devices name their sources and opens the plot. Each point then solves for the
 * gain, solves the adjoint system, and passes over the devices to collect their densities.
 * NoiseData in the job carries names, sums and the previous point's densities between these steps,
 * so the passes must meet the sources in the same order.
 */
#include "engine/analyses/noise.h"

#include <utility>

#include "engine/analyses/analyses.h"
#include "engine/error_text.h"
#include "engine/operating_point.h"
#include "engine/passes.h"
#include "engine/small_signal.h"

namespace zarel {
namespace {

template <int Branch::*End>
void setOutputNode(NoiseJob& job, CircuitNode* node) {
    job.output.*End = node->number;
}

template <int Branch::*End>
CircuitNode* outputNode(const NoiseJob& job, const SimCircuit& ckt) {
    return CKTnodeOfNumber(ckt, job.output.*End);
}

template <int Branch::*End>
constexpr ParamInfo outputRow(std::string_view keyword, int id, std::string_view description) {
    return ruled<setOutputNode<End>, outputNode<End>>(keyword, id, ParamFlags::SetAsk, description);
}

// The sweep's rows take the ids 4 to 6 and, counted from 8, also 8 to 10. The rows here use the
// ones left between them.
constexpr auto params = joinRows(
    std::array{
        outputRow<&Branch::pos>("output", 1, "output noise summation node"),
        outputRow<&Branch::neg>("outputref", 2, "output noise reference node"),
        field<&NoiseJob::input>("input", 3, ParamFlags::SetAsk, "input noise source"),
        field<&NoiseJob::pointsPerSummary>("ptspersum", 7, ParamFlags::SetAsk, "frequency points per summary report"),
    },
    sweepRows(8));

// The source is looked up just to be checked: the gain in doPoint comes from the solved circuit,
// and without an AC value this source would add nothing to it.
ErrorCode findInput(const SimCircuit& ckt, NoiseJob& job) {
    const SourceInstance* source = findSource(ckt, job.input);
    if (!source) {
        report(Severity::Warning, "Noise input source %s not in circuit", job.input);
        return NotFound;
    }
    if (!source->acGiven) return failWith(NoAcInput, "noise input source has no AC value");
    return Ok;
}

// Resetting nextSource makes the pass pair its first source with the first entry of
// lastLogDensities again. The integrals and that history are kept, as they span the sweep.
void NOISEdispatch(SimCircuit& ckt, NoiseData& noise) {
    noise.outputDensity = 0;
    noise.values.clear();
    noise.nextSource = 0;
    callDevices(ckt, &DeviceType::evalNoise, noise);
}

// The naming pass puts the names in the order in which later passes push their values. With
// pointsPerSummary 0 it is skipped, and the two spectra are the whole plot. Naming must be off
// before the first point, or the devices would add names instead of densities.
std::vector<Uid> outputNames(SimCircuit& ckt, NoiseJob& job) {
    NoiseData& noise = job.data;
    if (job.pointsPerSummary != 0) NOISEdispatch(ckt, noise);
    noise.naming = false;
    noise.names.insert(noise.names.end(), {"onoise_spectrum", "inoise_spectrum"});

    std::vector<Uid> outputs;
    outputs.reserve(noise.names.size());
    for (const std::string& name : noise.names) outputs.push_back(outputName(ckt, name));
    return outputs;
}

ErrorCode start(SimCircuit& ckt) {
    auto& job = currentJobOf<NoiseJob>(ckt);
    if (const ErrorCode error = findInput(ckt, job)) return error;
    if (const ErrorCode error = job.sweep.begin(LinearCount::InnerPoints)) return error;
    if (const ErrorCode error = linearise(ckt)) return error;
    clearExcitation(ckt);  // the devices read the gains even while they only name their sources
    // Besides clearing the totals of an earlier run, this turns naming on again, which outputNames
    // relies on.
    job.data = {.frequency = job.sweep.start};
    return openSweepPlot(ckt, "Noise Spectral Density Curves - (V^2 or A^2)/Hz", outputNames(ckt, job),
                         ValueKind::Real);
}

ErrorCode doPoint(SimCircuit& ckt, double frequency) {
    auto& job = currentJobOf<NoiseJob>(ckt);
    NoiseData& noise = job.data;

    // The input-referred noise is the output's divided by the gain that the circuit's own AC sources give it, so
    // an input of magnitude 2 halves it. One adjoint solve with the same factors then gives every noise source's
    // transfer to the output.
    constexpr double smallestSquaredGain = 1e-20;
    if (const ErrorCode error = NUMacSolve(ckt)) return error;
    const double squaredGain = square(job.output.voltage(ckt.rhsPrev)) + square(job.output.voltage(ckt.irhsPrev));
    // An output of 3 + 4j has a squared gain of 25 and a factor of 0.04. The floor limits the
    // factor to 1e20 when the output hardly responds.
    noise.inverseSquaredGain = squaredGain > smallestSquaredGain ? 1 / squaredGain : 1 / smallestSquaredGain;
    NUMadjointSolve(ckt, job.output);
    // The interval for the integrals runs from the previous point to this one. At the first point
    // both ends are the sweep's start, and the sources then record their densities without
    // integrating.
    noise.lastFrequency = std::exchange(noise.frequency, frequency);
    NOISEdispatch(ckt, noise);

    // The two spectra come last, so they are all that is sent when the sources have no names.
    const bool delivered = job.pointsPerSummary == 0 || noise.pointCount % job.pointsPerSummary == 0;
    // Counted after the pass over the devices, which recognises the first point by a count of 0.
    // With 5 points per summary, points 0, 5 and 10 are delivered; the ones between still enter
    // the integrals.
    ++noise.pointCount;
    if (!delivered) return Ok;
    noise.values.push_back(noise.outputDensity);
    noise.values.push_back(noise.outputDensity * noise.inverseSquaredGain);
    return job.plot.send(frequency, std::span<const double>(noise.values).last(noise.names.size()));
}

// A resumed run skips start, because that would discard the sweep's position and the totals
// gathered so far.
ErrorCode NOISErun(SimCircuit& ckt, bool restart) {
    if (const ErrorCode error = restart ? start(ckt) : Ok) return error;
    return sweepFrequencies(ckt, doPoint);
}

}  // namespace

constinit const AnalysisType noiseType{
    .name = "NOISE",
    .description = "Noise analysis",
    .params = params,
    .newJob = newJobOf<NoiseJob>,
    .run = NOISErun,
    .describePoint = describeFrequency,
};

}  // namespace zarel
