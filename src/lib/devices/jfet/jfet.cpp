// The JFET's parameters and its type record.
#include "devices/jfet/jfet.h"

#include "devices/common/device_rows.h"

namespace zarel {
namespace {

using enum ParamFlags;
using enum Fet::Slot;
using enum Transistor::Terminal;

// Reads back the sign that the "njf" and "pjf" rows set: 1 gives "njf" and -1 gives "pjf".
std::string typeName(const JfetModel& model) {
    return model.polarity > 0 ? "njf" : "pjf";
}

// The pair "ic" fills the same two fields as "ic-vds" and "ic-vgs", with vds first. The shared
// Output, Control and Common terminals are the drain, gate and source here. Rows made by stateSlot
// answer from the slots of the state vector, whereas "is" and "p" have no slot and are computed
// when asked for.
constexpr std::array instanceParams{
    field<&JfetInstance::off>("off", 5, SetAsk | Unlisted),
    ruled<setInitialPair<&Fet::icOutput, &Fet::icInput>>("ic", 4, SetAsk | Unlisted),
    field<&JfetInstance::area>("area", 1, SetAsk | Unlisted),
    field<&JfetInstance::icOutput>("ic-vds", 2, SetAsk | Unlisted),
    field<&JfetInstance::icInput>("ic-vgs", 3, SetAsk | Unlisted),
    celsius<&JfetInstance::temp>("temp", 6, SetAsk | Unlisted),
    terminalNode<Output>("drain-node", 301, Ask | Unlisted),
    terminalNode<Control>("gate-node", 302, Ask | Unlisted),
    terminalNode<Common>("source-node", 303, Ask | Unlisted),
    computed<innerOutputNode>("drain-prime-node", 304, Ask | Unlisted),
    computed<innerCommonNode>("source-prime-node", 305, Ask | Unlisted),
    stateSlot<Vgs>("vgs", 306, Ask),
    stateSlot<Vgd>("vgd", 307, Ask),
    stateSlot<Ig>("ig", 308, Ask),
    stateSlot<Id>("id", 309, Ask),
    computed<fetSourceCurrent>("is", 319, Ask),
    stateSlot<Igd>("igd", 310, Ask),
    stateSlot<Gm>("gm", 311, Ask),
    stateSlot<Gds>("gds", 312, Ask),
    stateSlot<Ggs>("ggs", 313, Ask),
    stateSlot<Ggd>("ggd", 314, Ask),
    stateSlot<Qgs>("qgs", 315, Ask | Unlisted),
    stateSlot<Qgd>("qgd", 317, Ask | Unlisted),
    stateSlot<Cqgs>("cqgs", 316, Ask | Unlisted),
    stateSlot<Cqgd>("cqgd", 318, Ask | Unlisted),
    computed<fetPower>("p", 320, Ask | Unlisted),
};

// Ids are separate from those of the instance table, so 301, 302 and 305 occur in both. Values are
// not checked against their limits here but in JFETupdateTemp: an fc of 0.99 becomes 0.95 there,
// and a pb equal to vt0 is refused unless b is 1.
constexpr std::array modelParams{
    computed<typeName>("type", 305, Ask),
    ruled<setPolarity<1>>("njf", 111, SetAsk),
    ruled<setPolarity<-1>>("pjf", 112, SetAsk),
    field<&JfetModel::vt0>("vt0", 101, SetAsk),
    field<&JfetModel::vt0>("vto", 101, SetAsk | Alias),
    field<&JfetModel::beta>("beta", 102, SetAsk),
    field<&JfetModel::lambda>("lambda", 103, SetAsk),
    field<&JfetModel::rd>("rd", 104, SetAsk),
    field<&JfetModel::gd>("gd", 301, Ask | Unlisted),
    field<&JfetModel::rs>("rs", 105, SetAsk),
    field<&JfetModel::gs>("gs", 302, Ask | Unlisted),
    field<&JfetModel::cgs>("cgs", 106, SetAsk),
    field<&JfetModel::cgd>("cgd", 107, SetAsk),
    field<&JfetModel::pb>("pb", 108, SetAsk),
    field<&JfetModel::is>("is", 109, SetAsk),
    field<&JfetModel::fc>("fc", 110, SetAsk),
    field<&JfetModel::b>("b", 116, SetAsk),
    celsius<&JfetModel::tnom>("tnom", 113, SetAsk | Unlisted),
    unansweredField<&JfetModel::kf>("kf", 114, SetAsk),
    unansweredField<&JfetModel::af>("af", 115, SetAsk),
};

}  // namespace

// Names only what is particular to the JFET; withFetOperations completes the record, so operations
// that are not listed, such as prepare, are to be sought there. Being constinit, the record must
// be built at compile time, which rules out calls that are not constexpr.
constinit const DeviceType jfetType = withFetOperations<JfetInstance>({
    .name = "JFET",
    .description = "Junction Field effect transistor",
    .instanceParams = instanceParams,
    .modelParams = modelParams,
    .updateTemp = JFETupdateTemp,
    .loadMatrix = JFETloadMatrix,
    .loadDisto = JFETloadDisto,
});

}  // namespace zarel
