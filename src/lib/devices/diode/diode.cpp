// The diode's parameters and its type record.
#include "devices/diode/diode.h"

#include "devices/common/device_rows.h"

namespace zarel {
namespace {

using enum ParamFlags;
using enum DiodeInstance::Slot;

// The current includes the charge's share during a transient, so this is more than the conduction
// loss then. Nothing is added for the series resistance. At 0.7 V and 2 mA the result is 1.4 mW.
double junctionPower(const DiodeInstance& diode, const SimCircuit& ckt) {
    return ckt.askState(diode, Current) * ckt.askState(diode, Voltage);
}

// In the order of `terminals`, where `anode()` reads the first and `cathode()` the second.
constexpr std::array<std::string_view, 2> terminalNames{"D+", "D-"};

// "temp" is given in degrees Celsius but held in kelvin, so 27 becomes 300.15. "c" is a second
// name for "id", with the same id and slot. "cd" comes from a field instead of the state, and
// keeps its value from the last load that stored a charge.
constexpr std::array ownRows{
    field<&DiodeInstance::off>("off", 3, SetAsk | Unlisted),
    celsius<&DiodeInstance::temp>("temp", 11, SetAsk | Unlisted),
    field<&DiodeInstance::ic>("ic", 2, SetAsk | Unlisted),
    field<&DiodeInstance::area>("area", 1, SetAsk | Unlisted),
    inert<bool>("sens_area", 9, Set),
    stateSlot<Voltage>("vd", 5, Ask),
    stateSlot<Current>("id", 4, Ask),
    stateSlot<Current>("c", 4, Ask | Alias),
    stateSlot<Conductance>("gd", 8, Ask),
    field<&DiodeInstance::cap>("cd", 18, Ask),
    stateSlot<Charge>("charge", 6, Ask | Unlisted),
    stateSlot<ChargeCurrent>("capcur", 7, Ask | Unlisted),
    computed<junctionPower>("p", 10, Ask | Unlisted),
};
constexpr auto instanceParams = joinRows(ownRows, sensitivityOutputs(12));

// "cond" can only be asked for, as it follows from `rs`: 4 ohm gives 0.25 S, and no resistance
// gives 0.
constexpr std::array modelParams{
    field<&DiodeModel::is>("is", 101, SetAsk),
    celsius<&DiodeModel::tnom>("tnom", 115, SetAsk | Unlisted),
    field<&DiodeModel::rs>("rs", 102, SetAsk),
    field<&DiodeModel::n>("n", 103, SetAsk),
    field<&DiodeModel::tt>("tt", 104, SetAsk),
    field<&DiodeModel::cjo>("cjo", 105, SetAsk),
    field<&DiodeModel::cjo>("cj0", 105, SetAsk | Alias),
    field<&DiodeModel::vj>("vj", 106, SetAsk),
    field<&DiodeModel::m>("m", 107, SetAsk),
    field<&DiodeModel::eg>("eg", 108, SetAsk),
    field<&DiodeModel::xti>("xti", 109, SetAsk),
    field<&DiodeModel::kf>("kf", 116, SetAsk),
    field<&DiodeModel::af>("af", 117, SetAsk),
    field<&DiodeModel::fc>("fc", 110, SetAsk),
    field<&DiodeModel::bv>("bv", 111, SetAsk),
    field<&DiodeModel::ibv>("ibv", 112, SetAsk),
    field<&DiodeModel::cond>("cond", 114, Ask | Unlisted),
    inert<bool>("d", 113, Set),
};

}  // namespace

// The ac load is made from the pole-zero load, so a change to DIOloadPz reaches both analyses. The
// truncation error is judged by the Charge slot alone.
constinit const DeviceType diodeType{
    .name = "Diode",
    .description = "Junction Diode model",
    .terminalNames = terminalNames,
    .instanceParams = instanceParams,
    .modelParams = modelParams,
    .listedByDefault = true,
    .records = recordsOf<DiodeInstance>,
    .prepare = DIOprepare,
    .preparePz = DIOprepare,
    .updateTemp = DIOupdateTemp,
    .takeIc = DIOtakeIc,
    .loadMatrix = DIOloadMatrix,
    .convCheck = DIOconvCheck,
    .truncError = truncErrorOfCharges<Charge>,
    .loadAc = loadAcFromPz<DIOloadPz>,
    .loadPz = DIOloadPz,
    .loadDisto = DIOloadDisto,
    .evalNoise = DIOevalNoise,
};

}  // namespace zarel
