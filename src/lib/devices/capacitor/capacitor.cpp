/*
 * Carries a capacitor through an analysis: its matrix elements and state slots are taken first,
 * its value is then settled from the parameters, and each transient load turns the stored charge
 * into a conductance and a current. The Charge and Current slots link one time point to the next
 * and feed the output getters. AC and pole-zero loads bypass the slots and stamp s times the
 * capacitance.
 */
#include "devices/capacitor/capacitor.h"

#include "devices/common/device_rows.h"

namespace zarel {
namespace {

using enum ParamFlags;
using enum CapacitorInstance::Slot;

// The Current slot is meaningful only in a transient, so elsewhere the answer is 0, and the power
// with it.
double current(const CapacitorInstance& capacitor, const SimCircuit& ckt) {
    return has(ckt.mode, Mode::Tran) ? ckt.askState(capacitor, Current) : 0;
}

double power(const CapacitorInstance& capacitor, const SimCircuit& ckt) {
    return portVoltage(capacitor, ckt) * current(capacitor, ckt);
}

// The charge that goes with the initial condition, the last time point or the last iterate.
double presentCharge(const CapacitorInstance& capacitor, SimCircuit& ckt) {
    // A predicting load repeats the charge of the last time point. The companion does not suffer
    // from this, as integrateLinear takes the slot's own share out again.
    if (has(ckt.mode, Mode::Predict)) return ckt.state1(capacitor)[Charge];
    // On the first transient step the initial voltage counts only together with UseIc, hence
    // hasAll.
    const bool fromIc = has(ckt.mode, Mode::InitJunctions) || hasAll(ckt.mode, Mode::UseIc | Mode::InitTran);
    return capacitor.capacitance * (fromIc ? capacitor.ic.value : portOf(capacitor).voltage(ckt.rhsPrev));
}

constexpr std::array<std::string_view, 2> terminalNames{"C+", "C-"};

constexpr std::array ownRows{
    field<&CapacitorInstance::capacitance>("capacitance", 1, SetAsk | Principal),
    field<&CapacitorInstance::ic>("ic", 2, SetAsk | Unlisted),
    field<&CapacitorInstance::width>("w", 3, SetAsk | Unlisted),
    field<&CapacitorInstance::length>("l", 4, SetAsk | Unlisted),
    inert<bool>("sens_cap", 5, Set),
    computed<current>("i", 6, Ask),
    computed<power>("p", 7, Ask),
};
constexpr auto instanceParams = joinRows(ownRows, sensitivityOutputs(201));

constexpr std::array modelParams{
    field<&CapacitorModel::cj>("cj", 101, SetAsk),         field<&CapacitorModel::cjsw>("cjsw", 102, SetAsk),
    field<&CapacitorModel::defw>("defw", 103, SetAsk),     inert<bool>("c", 104, Set),
    field<&CapacitorModel::narrow>("narrow", 105, SetAsk),
};

}  // namespace

ErrorCode CAPprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    for (auto [model, capacitor] : instancesOf<CapacitorInstance>(models)) {
        capacitor.elements = conductanceElements(matrix, portOf(capacitor));
        ckt.takeStates(capacitor, SlotCount);
    }
    return Ok;
}

ErrorCode CAPupdateTemp(ModelList& models, SimCircuit&) {
    for (auto [model, capacitor] : instancesOf<CapacitorInstance>(models)) {
        capacitor.width.defaultTo(model.defw);
        const double width = capacitor.width - model.narrow;
        const double length = capacitor.length - model.narrow;
        // A given capacitance wins over the geometry. With cj = 1e-4, cjsw = 1e-10, w = 10 um, l =
        // 20 um and narrow = 1 um, the plate is 9 by 19 um and gives 1.71e-14 + 5.6e-15 = 2.27e-14
        // F.
        capacitor.capacitance.defaultTo(model.cj * width * length + model.cjsw * 2 * (length + width));
    }
    return Ok;
}

void CAPtakeIc(ModelList& models, SimCircuit& ckt) {
    for (auto [model, capacitor] : instancesOf<CapacitorInstance>(models)) {
        // A given ic stays; otherwise the voltage in the present solution becomes the initial one.
        capacitor.ic.defaultTo(portOf(capacitor).voltage(ckt.rhs));
    }
}

// At DC a capacitor is open; the operating point of a transient only notes the charge to start from.
ErrorCode CAPloadMatrix(ModelList& models, SimCircuit& ckt) {
    if (!has(ckt.mode, Mode::Tran | Mode::TranOp)) return Ok;
    for (auto [model, capacitor] : instancesOf<CapacitorInstance>(models)) {
        double* state = ckt.state0(capacitor);
        state[Charge] = presentCharge(capacitor, ckt);
        if (has(ckt.mode, Mode::TranOp)) {
            // The transient starts from rest, so the integration finds a past current of 0.
            state[Current] = 0;
            continue;
        }
        const Companion companion = integrateLinear(ckt, capacitor, Charge, capacitor.capacitance);
        stampConductance(capacitor.elements, companion.conductance);
        stampCurrent(ckt.rhs, portOf(capacitor), companion.current);
    }
    return Ok;
}

// For 1 nF at omega = 1e6 the AC load arrives with s = 1e6 j and stamps 1e-3 j siemens.
ErrorCode CAPloadPz(ModelList& models, SimCircuit&, Complex s) {
    for (auto [model, capacitor] : instancesOf<CapacitorInstance>(models)) {
        stampConductance(capacitor.elements, s * capacitor.capacitance.value);
    }
    return Ok;
}

constinit const DeviceType capacitorType{
    .name = "Capacitor",
    .description = "Fixed capacitor",
    .terminalNames = terminalNames,
    .instanceParams = instanceParams,
    .modelParams = modelParams,
    .records = recordsOf<CapacitorInstance>,
    .prepare = CAPprepare,
    .preparePz = CAPprepare,
    .updateTemp = CAPupdateTemp,
    .takeIc = CAPtakeIc,
    .loadMatrix = CAPloadMatrix,
    .truncError = truncErrorOfCharges<Charge>,
    .loadAc = loadAcFromPz<CAPloadPz>,
    .loadPz = CAPloadPz,
};

}  // namespace zarel
