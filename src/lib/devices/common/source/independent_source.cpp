#include "devices/common/source/independent_source.h"

#include "engine/breakpoints.h"

namespace zarel {

double sourceValue(const IndependentSource& source, const SimCircuit& ckt, double steadyFactor, double sffmTwoPi) {
    if (source.dc.given && has(ckt.mode, Mode::DcOp | Mode::DcSweep)) return source.dc * ckt.sourceFactor;
    // Source stepping ramps every source of an operating point, a transient's included, from whatever gives its value
    // there: a circuit fed only by voltage sources would otherwise meet its full supply at every step.
    const bool operatingPoint = has(ckt.mode, Mode::AnyDc);
    if (!source.waveform) return source.dc * (operatingPoint ? ckt.sourceFactor : steadyFactor);
    const double value = source.waveform.valueAt(operatingPoint ? 0 : ckt.time, {ckt.tstep, ckt.tstop}, sffmTwoPi);
    return operatingPoint ? ckt.sourceFactor * value : value;
}

void updateSources(ModelList& models, void (*warnOfMissingDc)(const IndependentSource& source)) {
    for (auto [model, source] : instancesOf<IndependentSource>(models)) {
        if (!source.dc.given) warnOfMissingDc(source);
        if (source.acGiven) source.acMagnitude.defaultTo(1);
        source.phasor = phasorOf(source.acMagnitude, source.acPhase);
    }
}

// Breakpoints within minBreak of each other are merged, so the run need not land on a corner itself. A corner counts
// as reached as soon as it is that near, and the next one to post is the first that is not.
ErrorCode postSourceCorners(ModelList& models, SimCircuit& ckt) {
    const double reached = ckt.time + ckt.minBreak;
    for (auto [model, source] : instancesOf<IndependentSource>(models)) {
        if (ckt.time != 0 && source.postedCorner > reached) continue;
        source.postedCorner = source.waveform.cornerAfter(reached, {ckt.tstep, ckt.tstop});
        if (!source.postedCorner) continue;
        if (const ErrorCode error = CKTaddBreak(ckt, *source.postedCorner)) return error;
    }
    return Ok;
}

namespace source_rows {

void setAcMagnitude(IndependentSource& source, double magnitude) {
    source.acMagnitude.set(magnitude);
    source.acGiven = true;
}

void setAcPhase(IndependentSource& source, double degrees) {
    source.acPhase.set(degrees);
    source.acGiven = true;
}

ErrorCode setAc(IndependentSource& source, const std::vector<double>& values) {
    if (values.size() > 2) return BadParam;
    source.acGiven = true;
    if (!values.empty()) source.acMagnitude.set(values[0]);
    if (values.size() == 2) source.acPhase.set(values[1]);
    return Ok;
}

ErrorCode setDistoInput(std::optional<DistoInput>& input, const std::vector<double>& values) {
    if (values.size() > 2) return BadParam;
    input.emplace();
    if (!values.empty()) input->magnitude = values[0];
    if (values.size() == 2) input->phase = values[1];
    return Ok;
}

double acMagnitude(const IndependentSource& source) {
    return source.acMagnitude;
}

double acPhase(const IndependentSource& source) {
    return source.acPhase;
}

double acReal(const IndependentSource& source) {
    return source.phasor.real();
}

double acImag(const IndependentSource& source) {
    return source.phasor.imag();
}

int function(const IndependentSource& source) {
    return static_cast<int>(source.waveform.kind());
}

int order(const IndependentSource& source) {
    return static_cast<int>(source.waveform.coefficients().size());
}

std::vector<double> coefficients(const IndependentSource& source) {
    return source.waveform.coefficients();
}

}  // namespace source_rows

}  // namespace zarel
