/*
 * Models a switch as a conductor that takes one of two conductances. The two prepare functions
 * differ only in where they find the control; after that, both types share their set-up, load and
 * small-signal operations. At a load, decidePosition picks the position from the control and the
 * stored state, and SWloadMatrix saves it and stamps the matching conductance. The state must have
 * been reserved by a prepare before the first load.
 */
#include "devices/switch/switch.h"

#include "devices/common/branch_current.h"
#include "devices/common/device_rows.h"

namespace zarel {
namespace {

using enum ParamFlags;
using enum SwitchInstance::Slot;

// All that a prepare operation does but for finding the controls.
ErrorCode prepareSwitches(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    for (SwitchModel& model : modelsOf<SwitchModel>(models)) {
        // An open switch without a given roff conducts gmin: with gmin = 1e-12 S, roff reads 1e12
        // ohm. As given stays false, the next prepare takes up a changed gmin. A given roff has
        // already set goff through setResistance.
        model.roff.defaultTo(1 / ckt.gmin);
        if (!model.roff.given) model.goff = ckt.gmin;
        // A resistance of 0 has no finite conductance to stamp.
        if (model.ron == 0 || model.roff == 0) return refuseZeroResistance(model.name);
    }
    for (auto [model, contact] : instancesOf<SwitchInstance>(models)) {
        contact.elements = conductanceElements(matrix, portOf(contact));
        // SlotCount is 1, so a switch takes a single state, the one at index Closed.
        ckt.takeStates(contact, SlotCount);
    }
    return Ok;
}

// With threshold 2 and hysteresis 0.5, a control of 2.6 closes the switch and 1.4 opens it, while
// 2.3 keeps it as it was. Both comparisons are strict, so exactly 2.5 or 1.5 changes nothing
// either.
bool closedAt(const SwitchModel& model, double control, bool wasClosed) {
    if (control > model.threshold + model.hysteresis) return true;
    if (control < model.threshold - model.hysteresis) return false;
    return wasClosed;
}

// The position for the present load. A flip within an iteration makes that go on.
bool decidePosition(const SwitchModel& model, const SwitchInstance& contact, SimCircuit& ckt) {
    // Here the on or off flag alone decides; neither the control nor a stored state is read.
    if (has(ckt.mode, Mode::InitJunctions | Mode::Fix)) return contact.startsClosed;

    // A new point begins where the last one ended. The iterate may be that of a rejected point further ahead.
    if (has(ckt.mode, Mode::Predict)) return ckt.state1(contact)[Closed] != 0;

    // One expression serves both types, since prepare has pointed control at the second port or at
    // whatever findControl located.
    const double control = contact.control.voltage(ckt.rhsPrev);
    // The hysteresis is judged against the previous point, and a flip here does not mark the
    // switch as unconverged.
    if (has(ckt.mode, Mode::InitTran)) return closedAt(model, control, ckt.state1(contact)[Closed] != 0);
    // SWloadMatrix rewrites this state at each load, so during the iteration it holds the position
    // of the load before.
    const bool wasClosed = ckt.state0(contact)[Closed] != 0;
    // The small-signal analyses keep the position of the operating point, so that the circuit they
    // linearise is the one that was solved.
    if (has(ckt.mode, Mode::SmallSignal)) return wasClosed;
    const bool closed = closedAt(model, control, wasClosed);
    if (closed != wasClosed) ckt.markUnconverged(contact);
    return closed;
}

template <bool StartsClosed>
void setStart(SwitchInstance& contact, bool flag) {
    // A false flag is ignored: "on" given as false does not open a switch that an earlier "on" has
    // closed.
    if (flag) contact.startsClosed = StartsClosed;
}

template <auto Resistance, auto Conductance>
void setResistance(SwitchModel& model, double resistance) {
    (model.*Resistance).set(resistance);
    // The conductance is kept in step here, so a resistance must be set through this function and
    // not by a plain write to the field.
    model.*Conductance = 1 / resistance;
}

template <auto Resistance, auto Conductance>
constexpr ParamInfo resistanceRow(std::string_view keyword, int id) {
    return ruled<setResistance<Resistance, Conductance>, rows::FieldAccess<Resistance>::get>(keyword, id,
                                                                                             SetAsk | Unlisted);
}

void setHysteresis(SwitchModel& model, double hysteresis) {
    // A negative value would make the two limits in closedAt overlap: with threshold 2 and
    // hysteresis -0.5, a control of 2 would be both above 1.5 and below 2.5.
    model.hysteresis = std::abs(hysteresis);
}

double hysteresis(const SwitchModel& model) {
    return model.hysteresis;
}

// These four rows are defined once because both model tables use them with the same ids. The
// conductances can only be asked, being derived from the resistances.
constexpr ParamInfo ronRow = resistanceRow<&SwitchModel::ron, &SwitchModel::gon>("ron", 102);
constexpr ParamInfo roffRow = resistanceRow<&SwitchModel::roff, &SwitchModel::goff>("roff", 103);
constexpr ParamInfo gonRow = field<&SwitchModel::gon>("gon", 106, Ask | Unlisted);
constexpr ParamInfo goffRow = field<&SwitchModel::goff>("goff", 107, Ask | Unlisted);

// The model-type keyword, which can be given but has no value to answer.
constexpr ParamInfo typeRow(std::string_view keyword) {
    return ruled<rows::ignore<bool>>(keyword, 101, SetAsk | Unlisted);
}

constexpr std::array<std::string_view, 4> switchTerminals{"S+", "S-", "SC+", "SC-"};

constexpr std::array switchParams{
    ruled<setStart<true>>("on", 1, Set),
    ruled<setStart<false>>("off", 2, Set),
    terminalNode<0>("pos_node", 3, SetAsk | Unlisted),
    terminalNode<1>("neg_node", 4, SetAsk | Unlisted),
    terminalNode<2>("cont_p_node", 5, Ask | Unlisted),
    terminalNode<3>("cont_n_node", 6, Ask | Unlisted),
    computed<conductorCurrent>("i", 7, Ask),
    computed<conductorPower>("p", 8, Ask),
};

constexpr std::array switchModelParams{
    typeRow("sw"),
    field<&SwitchModel::threshold>("vt", 104, SetAsk | Unlisted),
    ruled<setHysteresis, hysteresis>("vh", 105, SetAsk | Unlisted),
    ronRow,
    gonRow,
    roffRow,
    goffRow,
};

constexpr std::array<std::string_view, 2> currentSwitchTerminals{"W+", "W-"};

// The ids differ from those in switchParams, because "control" takes number 1: "on" is 1 there but
// 2 here. An id therefore has a meaning only together with its device type.
constexpr std::array currentSwitchParams{
    field<&SwitchInstance::controlName>("control", 1, SetAsk),
    ruled<setStart<true>>("on", 2, Set),
    ruled<setStart<false>>("off", 3, Set),
    terminalNode<0>("pos_node", 4, Ask | Unlisted),
    terminalNode<1>("neg_node", 5, Ask | Unlisted),
    computed<conductorCurrent>("i", 6, Ask),
    computed<conductorPower>("p", 7, Ask),
};

constexpr std::array currentSwitchModelParams{
    typeRow("csw"),
    field<&SwitchModel::threshold>("it", 104, SetAsk | Unlisted),
    ruled<setHysteresis, hysteresis>("ih", 105, SetAsk | Unlisted),
    ronRow,
    roffRow,
    gonRow,
    goffRow,
};

// Adds the operations that both types share.
constexpr DeviceType withSwitchOperations(DeviceType type) {
    type.records = recordsOf<SwitchInstance>;
    // This copies the prepare function the caller has filled in, so the record passed in must
    // already have one.
    type.preparePz = type.prepare;
    type.loadMatrix = SWloadMatrix;
    // The conductance left by the last matrix load is what counts here, so a load must come first.
    type.loadAc = loadConductors;
    type.loadPz = loadPzFromAc<loadConductors>;
    type.evalNoise = evalConductorNoise;
    return type;
}

}  // namespace

ErrorCode SWprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    for (auto [model, contact] : instancesOf<SwitchInstance>(models)) contact.control = secondPortOf(contact);
    return prepareSwitches(matrix, models, ckt);
}

ErrorCode CSWprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    for (auto [model, contact] : instancesOf<SwitchInstance>(models)) {
        // The name is resolved anew at each prepare, and a failure ends it before any matrix
        // elements are requested.
        if (const ErrorCode error = findControl(ckt, contact, contact.controlName, contact.control)) return error;
    }
    return prepareSwitches(matrix, models, ckt);
}

ErrorCode SWloadMatrix(ModelList& models, SimCircuit& ckt) {
    for (auto [model, contact] : instancesOf<SwitchInstance>(models)) {
        // The position must be decided before the next line overwrites the state it is compared
        // with.
        const bool closed = decidePosition(model, contact, ckt);
        ckt.state0(contact)[Closed] = closed;
        contact.conductance = closed ? model.gon : model.goff;
        stampConductance(contact.elements, contact.conductance);
    }
    return Ok;
}

constinit const DeviceType switchType = withSwitchOperations({
    .name = "Switch",
    .description = "Ideal voltage controlled switch",
    .terminalNames = switchTerminals,
    .instanceParams = switchParams,
    .modelParams = switchModelParams,
    .prepare = SWprepare,
});

constinit const DeviceType currentSwitchType = withSwitchOperations({
    .name = "CSwitch",
    .description = "Current controlled ideal switch",
    .terminalNames = currentSwitchTerminals,
    .instanceParams = currentSwitchParams,
    .modelParams = currentSwitchModelParams,
    .prepare = CSWprepare,
});

}  // namespace zarel
