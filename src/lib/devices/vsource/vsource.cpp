/*
 * Fixes the voltage between two nodes by making the source's current an extra unknown with an
 * equation of its own. A prepare call settles that unknown and keeps the matrix elements it needs
 * in the instance. The load calls later stamp through those kept elements, so one of the prepare
 * calls has to come first. DC, transient and AC loads share the same stamp and differ only in the
 * right-hand side.
 */
#include "devices/vsource/vsource.h"

#include "devices/common/branch_current.h"

namespace zarel {
namespace {

using enum ParamFlags;

double current(const VsourceInstance& source, const SimCircuit& ckt) {
    return ckt.askSolution(source.branch);
}

// The branch current runs from V+ through the source to V-, so it is negative while the source
// feeds a load. With 10 V across 5 ohm it is -2 A, and the minus sign here gives 20 W delivered.
double deliveredPower(const VsourceInstance& source, const SimCircuit& ckt) {
    return -portVoltage(source, ckt) * current(source, ckt);
}

// Only reports: the value itself is not set here. VSRCupdateTemp hands this to updateSources as a
// callback.
void warnOfMissingDc(const IndependentSource& source) {
    if (source.waveform) {
        report(Severity::Warning, "%s: no DC value, transient time 0 value used", source.name);
    } else {
        report(Severity::Warning, "%s: has no value, DC 0 assumed", source.name);
    }
}

ErrorCode prepareSource(SparseMatrix& matrix, VsourceInstance& source, SimCircuit& ckt) {
    // The branch comes first because incidenceElements needs its number.
    if (const ErrorCode error = prepareBranch(source, ckt)) return error;
    source.incidence = incidenceElements(matrix, source.port(), source.branch);
    return Ok;
}

constexpr std::array<std::string_view, 2> terminalNames{"V+", "V-"};

constexpr std::array nodeRows{
    terminalNode<0>("pos_node", 16, Ask | Unlisted),
    terminalNode<1>("neg_node", 17, Ask | Unlisted),
};
constexpr std::array ownRows{
    ruled<source_rows::setAc>("ac", 2, Set),
    computed<current>("i", 18, Ask),
    computed<deliveredPower>("p", 19, Ask),
};
constexpr auto instanceParams = joinRows(source_rows::values(3), nodeRows, source_rows::waveformOutputs(11),
                                         source_rows::phasorOutputs(14), ownRows, source_rows::distoInputs(20));

}  // namespace

ErrorCode VSRCprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    for (auto [model, source] : instancesOf<VsourceInstance>(models)) {
        if (const ErrorCode error = prepareSource(matrix, source, ckt)) return error;
    }
    return Ok;
}

ErrorCode VSRCpreparePz(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    for (auto [model, source] : instancesOf<VsourceInstance>(models)) {
        if (const ErrorCode error = prepareSource(matrix, source, ckt)) return error;
        // Only the open case of VSRCloadPz writes this element; elsewhere the pointer stays null.
        source.diagonal = MATelement(matrix, source.branch, source.branch);
    }
    return Ok;
}

ErrorCode VSRCupdateTemp(ModelList& models, SimCircuit&) {
    updateSources(models, warnOfMissingDc);
    return Ok;
}

ErrorCode VSRCloadMatrix(ModelList& models, SimCircuit& ckt) {
    for (auto [model, source] : instancesOf<VsourceInstance>(models)) {
        stampIncidence(source.incidence);
        // With the incidence stamp the row reads V+ - V- = value.
        ckt.rhs[source.branch] += sourceValue(source, ckt, 1, voltageSffmTwoPi);
    }
    return Ok;
}

ErrorCode VSRCloadAc(ModelList& models, SimCircuit& ckt) {
    for (auto [model, source] : instancesOf<VsourceInstance>(models)) {
        stampIncidence(source.incidence);
        // The stamp has no frequency in it, so the phasor goes in as its real and imaginary parts.
        ckt.rhs[source.branch] += source.phasor.real();
        ckt.irhs[source.branch] += source.phasor.imag();
    }
    return Ok;
}

// The analysis drives the input itself, so a source with an AC value is open: its equation reads i = 0. Every other
// source is a short.
ErrorCode VSRCloadPz(ModelList& models, SimCircuit&, Complex) {
    for (auto [model, source] : instancesOf<VsourceInstance>(models)) {
        if (source.acGiven) {
            addTo(source.incidence.posCurrent, 1.0);
            addTo(source.incidence.negCurrent, -1.0);
            // This is the only entry that the branch row gets here, so without it the row would be
            // empty and the matrix singular. The two stamps above keep the current in the node
            // equations.
            addTo(source.diagonal, 1.0);
        } else {
            stampIncidence(source.incidence);
        }
    }
    return Ok;
}

constinit const DeviceType vsourceType{
    .name = "Vsource",
    .description = "Independent voltage source",
    .terminalNames = terminalNames,
    .instanceParams = instanceParams,
    .listedByDefault = true,
    .records = recordsOf<VsourceInstance>,
    .prepare = VSRCprepare,
    .preparePz = VSRCpreparePz,
    .updateTemp = VSRCupdateTemp,
    .loadMatrix = VSRCloadMatrix,
    .acceptPoint = postSourceCorners,
    .branchOf = ownBranch<VsourceInstance>,
    .loadAc = VSRCloadAc,
    .loadPz = VSRCloadPz,
};

}  // namespace zarel
