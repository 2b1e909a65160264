/*
 * Stamps a known current into the right-hand side alone, so the source needs no matrix elements,
 * no state slots and no prepare entry. The matrix load evaluates the source and keeps the result
 * in `current` for the power output, while the AC load stamps the phasor and leaves `current` as
 * it was.
 */
#include "devices/isource/isource.h"

namespace zarel {
namespace {

using enum ParamFlags;

// The voltage against which the source drives its current.
double voltage(const IsourceInstance& source, const SimCircuit& ckt) {
    // Negative terminal minus positive: with 0 V at I+ and 5 V at I- the result is 5 V.
    return ckt.askSolution(source.port().neg) - ckt.askSolution(source.port().pos);
}

// Uses the current of the last matrix load and does not evaluate the source again, so it is 0
// before the first one.
double absorbedPower(const IsourceInstance& source, const SimCircuit& ckt) {
    return source.current * portVoltage(source, ckt);
}

// Passed to updateSources as a callback. It only reports; the value that replaces the missing one
// is not set here.
void warnOfMissingDc(const IndependentSource& source) {
    if (source.waveform) {
        report(Severity::Warning, "Source %s has no DC value, transient time 0 value used", source.name);
    } else {
        report(Severity::Warning, "Source %s has no value, DC 0 assumed\n", source.name);
    }
}

constexpr std::array<std::string_view, 2> terminalNames{"I+", "I-"};

constexpr std::array nodeRows{
    terminalNode<1>("neg_node", 10, Ask | Unlisted),
    terminalNode<0>("pos_node", 11, Ask | Unlisted),
};
constexpr std::array ownRows{
    computed<voltage>("v", 20, Ask),
    computed<absorbedPower>("p", 17, Ask),
    ruled<source_rows::setAc>("ac", 4, Set),
    field<&IsourceInstance::dc>("c", 1, Set),
};
constexpr auto instanceParams = joinRows(source_rows::values(2), nodeRows, source_rows::phasorOutputs(12),
                                         source_rows::waveformOutputs(14), ownRows, source_rows::distoInputs(18));

}  // namespace

ErrorCode ISRCupdateTemp(ModelList& models, SimCircuit&) {
    updateSources(models, warnOfMissingDc);
    return Ok;
}

ErrorCode ISRCloadMatrix(ModelList& models, SimCircuit& ckt) {
    for (auto [model, source] : instancesOf<IsourceInstance>(models)) {
        source.current = sourceValue(source, ckt, ckt.sourceFactor, currentSffmTwoPi);
        stampCurrent(ckt.rhs, source.port(), source.current);
    }
    return Ok;
}

ErrorCode ISRCloadAc(ModelList& models, SimCircuit& ckt) {
    for (auto [model, source] : instancesOf<IsourceInstance>(models)) {
        // The real and imaginary parts go to separate vectors: a phasor of 3 + 4j adds 3 to rhs
        // and 4 to irhs, at the same port.
        stampCurrent(ckt.rhs, source.port(), source.phasor.real());
        stampCurrent(ckt.irhs, source.port(), source.phasor.imag());
    }
    return Ok;
}

constinit const DeviceType isourceType{
    .name = "Isource",
    .description = "Independent current source",
    .terminalNames = terminalNames,
    .instanceParams = instanceParams,
    .listedByDefault = true,
    .records = recordsOf<IsourceInstance>,
    .updateTemp = ISRCupdateTemp,
    .loadMatrix = ISRCloadMatrix,
    .acceptPoint = postSourceCorners,
    .loadAc = ISRCloadAc,
};

}  // namespace zarel
