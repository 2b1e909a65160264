/*
 * Each load works out the flux from the branch currents, keeps it in the Flux slot and stamps the
 * branch's row: the incidence of its terminals and, outside DC, the integrated flux and the
 * impedances. INDprepare must come first, as the loads write through the elements and state slots
 * that it obtains, and the mutual inductances enter their couplings after it. INDloadPz stamps the
 * same row for a complex s, and the AC load is built from it.
 */
#include "devices/inductor/inductor.h"

#include "devices/common/branch_current.h"
#include "devices/common/device_rows.h"

namespace zarel {
namespace {

using enum ParamFlags;
using enum InductorInstance::Slot;

double current(const InductorInstance& inductor, const SimCircuit& ckt) {
    return ckt.askSolution(inductor.branch);
}

double power(const InductorInstance& inductor, const SimCircuit& ckt) {
    return current(inductor, ckt) * ckt.askState(inductor, Voltage);
}

// The flux that goes with the initial conditions, the last time point or the last iterate.
double presentFlux(const InductorInstance& inductor, SimCircuit& ckt) {
    // Both flags are needed: a predicted time point has no solution of its own yet, so the flux of
    // the point before it stands in.
    if (hasAll(ckt.mode, Mode::Tran | Mode::Predict)) return ckt.state1(inductor)[Flux];
    const bool fromIc = has(ckt.mode, Mode::UseIc) && has(ckt.mode, Mode::TranOp | Mode::InitTran);
    const auto currentOf = [&](const InductorInstance& any) { return fromIc ? any.ic.value : ckt.rhsPrev[any.branch]; };

    double flux = inductor.inductance * currentOf(inductor);
    // With L = 2 H at 3 A and M = 0.5 H at 4 A, the flux is 6 + 2 = 8 Wb.
    for (const auto& coupling : inductor.couplings) flux += coupling.inductance * currentOf(*coupling.other);
    return flux;
}

// The impedances s L and s M. In a transient the first integration coefficient stands for s.
template <class Number>
void stampImpedances(const InductorInstance& inductor, Number s) {
    // Negative, because the row reads v - s L i - s M i' = right-hand side. At s = 0 the terms
    // vanish and a short circuit is left.
    addTo(inductor.impedance, -s * inductor.inductance.value);
    for (const auto& coupling : inductor.couplings) addTo(coupling.element, -s * coupling.inductance);
}

constexpr std::array<std::string_view, 2> terminalNames{"L+", "L-"};

constexpr std::array ownRows{
    field<&InductorInstance::inductance>("inductance", 1, SetAsk | Principal),
    field<&InductorInstance::ic>("ic", 2, SetAsk | Unlisted),
    inert<bool>("sens_ind", 5, Set),
    stateSlot<Flux>("flux", 3, Ask),
    stateSlot<Voltage>("v", 4, Ask),
    stateSlot<Voltage>("volt", 4, Ask | Alias),
    computed<current>("i", 6, Ask),
    computed<current>("current", 6, Ask | Alias),
    computed<power>("p", 7, Ask),
};
constexpr auto instanceParams = joinRows(ownRows, sensitivityOutputs(201));

}  // namespace

ErrorCode INDprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    for (auto [model, inductor] : instancesOf<InductorInstance>(models)) {
        if (const ErrorCode error = prepareBranch(inductor, ckt)) return error;
        inductor.incidence = incidenceElements(matrix, portOf(inductor), inductor.branch);
        inductor.impedance = MATelement(matrix, inductor.branch, inductor.branch);
        // Entries kept from an earlier preparation would count their couplings twice and point at
        // elements obtained then.
        inductor.couplings.clear();
        ckt.takeStates(inductor, SlotCount);
    }
    return Ok;
}

ErrorCode INDloadMatrix(ModelList& models, SimCircuit& ckt) {
    for (auto [model, inductor] : instancesOf<InductorInstance>(models)) {
        double* state = ckt.state0(inductor);
        // Comes before the DC case leaves the loop body, so that an operating point fills the slot
        // too, and before integrateLinear, which works on it.
        state[Flux] = presentFlux(inductor, ckt);
        stampIncidence(inductor.incidence);
        if (has(ckt.mode, Mode::AnyDc)) {
            state[Voltage] = 0;  // a short circuit
            continue;
        }
        ckt.rhs[inductor.branch] += integrateLinear(ckt, inductor, Flux, inductor.inductance).current;
        stampImpedances(inductor, ckt.integCoef[0]);
    }
    return Ok;
}

ErrorCode INDloadPz(ModelList& models, SimCircuit&, Complex s) {
    for (auto [model, inductor] : instancesOf<InductorInstance>(models)) {
        stampIncidence(inductor.incidence);
        stampImpedances(inductor, s);
    }
    return Ok;
}

constinit const DeviceType inductorType{
    .name = "Inductor",
    .description = "Inductors",
    .terminalNames = terminalNames,
    .instanceParams = instanceParams,
    .records = recordsOf<InductorInstance>,
    .prepare = INDprepare,
    .preparePz = INDprepare,
    .loadMatrix = INDloadMatrix,
    .truncError = truncErrorOfCharges<Flux>,
    .loadAc = loadAcFromPz<INDloadPz>,
    .loadPz = INDloadPz,
};

}  // namespace zarel
