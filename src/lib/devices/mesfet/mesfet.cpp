// The MESFET's parameters and its type record.
#include "devices/mesfet/mesfet.h"

#include "devices/common/device_rows.h"

namespace zarel {
namespace {

using enum ParamFlags;
using enum Fet::Slot;
using enum Transistor::Terminal;

// Reads back what the "nmf" and "pmf" rows set, as those two can only be set. Any polarity that is
// not positive answers "pmf".
std::string typeName(const MesfetModel& model) {
    return model.polarity > 0 ? "nmf" : "pmf";
}

// An element line may set "off", but the table does not offer it for alteration.
constexpr ParamInfo offRow() {
    // The row is built as a settable one and loses only its Set flag afterwards, so it can still
    // be asked for.
    ParamInfo row = field<&MesfetInstance::off>("off", 5, SetAsk | Unlisted);
    row.flags = row.flags & ~Set;
    return row;
}

// The ids, not the positions, tell the rows apart, and they need not rise: 216 and 218 stand
// before 215 and 217. MESupdateTemp multiplies the area into the saturation current and both
// capacitances, so a new area takes effect there only after it has run again.
constexpr std::array instanceParams{
    offRow(),
    field<&MesfetInstance::area>("area", 1, SetAsk | Unlisted),
    field<&MesfetInstance::icOutput>("icvds", 2, SetAsk | Unlisted),
    field<&MesfetInstance::icInput>("icvgs", 3, SetAsk | Unlisted),
    terminalNode<Output>("dnode", 201, Ask | Unlisted),
    terminalNode<Control>("gnode", 202, Ask | Unlisted),
    terminalNode<Common>("snode", 203, Ask | Unlisted),
    computed<innerOutputNode>("dprimenode", 204, Ask | Unlisted),
    computed<innerCommonNode>("sprimenode", 205, Ask | Unlisted),
    stateSlot<Vgs>("vgs", 206, Ask),
    stateSlot<Vgd>("vgd", 207, Ask),
    stateSlot<Ig>("cg", 208, Ask),
    stateSlot<Id>("cd", 209, Ask),
    stateSlot<Igd>("cgd", 210, Ask),
    stateSlot<Gm>("gm", 211, Ask),
    stateSlot<Gds>("gds", 212, Ask),
    stateSlot<Ggs>("ggs", 213, Ask),
    stateSlot<Ggd>("ggd", 214, Ask),
    stateSlot<Cqgs>("cqgs", 216, Ask),
    stateSlot<Cqgd>("cqgd", 218, Ask),
    stateSlot<Qgs>("qgs", 215, Ask | Unlisted),
    stateSlot<Qgd>("qgd", 217, Ask | Unlisted),
    computed<fetSourceCurrent>("is", 6, Ask),
    computed<fetPower>("p", 7, Ask),
};

// "vt0" and "vto" share the id 101 and one member, so setting either sets both. The values of
// "depl_cap" and "vcrit" come from MESupdateTemp and are 0 until it has run; with fc = 0.5 and pb
// = 0.8 V, "depl_cap" then answers 0.4 V.
constexpr std::array modelParams{
    computed<typeName>("type", 305, Ask),
    ruled<setPolarity<1>>("nmf", 113, Set),
    ruled<setPolarity<-1>>("pmf", 114, Set),
    field<&MesfetModel::vt0>("vt0", 101, SetAsk),
    field<&MesfetModel::vt0>("vto", 101, SetAsk | Alias),
    field<&MesfetModel::alpha>("alpha", 102, SetAsk),
    field<&MesfetModel::beta>("beta", 103, SetAsk),
    field<&MesfetModel::lambda>("lambda", 104, SetAsk),
    field<&MesfetModel::b>("b", 105, SetAsk),
    field<&MesfetModel::rd>("rd", 106, SetAsk),
    field<&MesfetModel::gd>("gd", 301, Ask | Unlisted),
    field<&MesfetModel::rs>("rs", 107, SetAsk),
    field<&MesfetModel::gs>("gs", 302, Ask | Unlisted),
    field<&MesfetModel::cgs>("cgs", 108, SetAsk),
    field<&MesfetModel::cgd>("cgd", 109, SetAsk),
    field<&MesfetModel::pb>("pb", 110, SetAsk),
    field<&MesfetModel::is>("is", 111, SetAsk),
    field<&MesfetModel::fc>("fc", 112, SetAsk),
    field<&MesfetModel::depl_cap>("depl_cap", 303, Ask),
    field<&MesfetModel::vcrit>("vcrit", 304, Ask),
    unansweredField<&MesfetModel::kf>("kf", 115, SetAsk),
    unansweredField<&MesfetModel::af>("af", 116, SetAsk),
};

}  // namespace

// Names only the operations that are the MESFET's own; withFetOperations takes the record and
// returns the finished one. The update has to come before either load, which read the vmax, czgs
// and czgd it stores and divide by the alpha it has checked to be positive. Being constinit, the
// record is ready before any dynamic initialization that might use it.
constinit const DeviceType mesfetType = withFetOperations<MesfetInstance>({
    .name = "MES",
    .description = "GaAs MESFET model",
    .instanceParams = instanceParams,
    .modelParams = modelParams,
    .updateTemp = MESupdateTemp,
    .loadMatrix = MESloadMatrix,
    .loadDisto = MESloadDisto,
});

}  // namespace zarel
