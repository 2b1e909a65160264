// What the voltage source and the current source share: their values, the parameters that set them, and their
// breakpoints.
#pragma once

#include "devices/common/device_kit.h"
#include "devices/common/device_rows.h"
#include "devices/common/source/waveform.h"
#include "engine/source.h"

namespace zarel {

struct IndependentSource : SourceInstance {
    using Model = DeviceModel;

    Param<double> acMagnitude;
    Param<double> acPhase;  // degrees
    Waveform waveform;

    Complex phasor;                      // the small-signal value
    std::optional<double> postedCorner;  // the last corner of the waveform that was made a breakpoint
};

// What the source forces in the present load. An operating point or a sweep takes the dc value, or else the waveform
// at time 0, and a transient's operating point the waveform first; source stepping scales each of them. In the
// transient a source without a waveform gives dc times `steadyFactor`. A frequency-modulated wave turns its cycles
// into radians with `sffmTwoPi`.
double sourceValue(const IndependentSource& source, const SimCircuit& ckt, double steadyFactor, double sffmTwoPi);

// Works out every source's phasor, and calls the function for each source that has no dc value.
void updateSources(ModelList& models, void (*warnOfMissingDc)(const IndependentSource& source));

// The acceptPoint slot: keeps every source's next corner among the breakpoints.
ErrorCode postSourceCorners(ModelList& models, SimCircuit& ckt);

// Setters and getters for the parameter tables.
namespace source_rows {

void setAcMagnitude(IndependentSource& source, double magnitude);
void setAcPhase(IndependentSource& source, double degrees);

// Both take a magnitude and a phase, either or both of which may be left out from the end.
ErrorCode setAc(IndependentSource& source, const std::vector<double>& values);
ErrorCode setDistoInput(std::optional<DistoInput>& input, const std::vector<double>& values);

template <auto Input>
ErrorCode setDisto(IndependentSource& source, const std::vector<double>& values) {
    return setDistoInput(source.*Input, values);
}

template <WaveformKind Kind>
ErrorCode setWaveform(IndependentSource& source, const std::vector<double>& coefficients) {
    source.postedCorner.reset();
    return source.waveform.assign(Kind, coefficients);
}

double acMagnitude(const IndependentSource& source);
double acPhase(const IndependentSource& source);
double acReal(const IndependentSource& source);
double acImag(const IndependentSource& source);
int function(const IndependentSource& source);
int order(const IndependentSource& source);
std::vector<double> coefficients(const IndependentSource& source);

using enum ParamFlags;

// Runs of rows that both tables have. The ids of each run follow one another, but start differently.
constexpr std::array<ParamInfo, 9> values(int acMagnitudeId) {
    return {
        field<&IndependentSource::dc>("dc", 1, SetAsk | Principal),
        ruled<setAcMagnitude, acMagnitude>("acmag", acMagnitudeId, SetAsk | Principal),
        ruled<setAcPhase, acPhase>("acphase", acMagnitudeId + 1, SetAsk | Unlisted),
        ruled<setWaveform<WaveformKind::Pulse>>("pulse", 5, Set),
        ruled<setWaveform<WaveformKind::Sine>>("sine", 6, Set),
        ruled<setWaveform<WaveformKind::Sine>>("sin", 6, Set),
        ruled<setWaveform<WaveformKind::Exp>>("exp", 7, Set),
        ruled<setWaveform<WaveformKind::Pwl>>("pwl", 8, Set),
        ruled<setWaveform<WaveformKind::Sffm>>("sffm", 9, Set),
    };
}

constexpr std::array<ParamInfo, 3> waveformOutputs(int firstId) {
    return {
        computed<function>("function", firstId, Ask | Unlisted),
        computed<order>("order", firstId + 1, Ask | Unlisted),
        computed<coefficients>("coeffs", firstId + 2, Ask | Unlisted),
    };
}

constexpr std::array<ParamInfo, 2> phasorOutputs(int firstId) {
    return {
        computed<acReal>("acreal", firstId, Ask | Unlisted),
        computed<acImag>("acimag", firstId + 1, Ask | Unlisted),
    };
}

constexpr std::array<ParamInfo, 2> distoInputs(int firstId) {
    return {
        ruled<setDisto<&IndependentSource::distof1>>("distof1", firstId, Set),
        ruled<setDisto<&IndependentSource::distof2>>("distof2", firstId + 1, Set),
    };
}

}  // namespace source_rows

}  // namespace zarel
