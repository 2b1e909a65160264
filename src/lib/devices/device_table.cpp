#include "devices/device_table.h"

#include "devices/arbitrary/arbitrary_source.h"
#include "devices/bjt/bjt.h"
#include "devices/capacitor/capacitor.h"
#include "devices/controlled/controlled_source.h"
#include "devices/diode/diode.h"
#include "devices/inductor/inductor.h"
#include "devices/isource/isource.h"
#include "devices/jfet/jfet.h"
#include "devices/korm1/korm1.h"
#include "devices/korm2/korm2.h"
#include "devices/ltra/ltra.h"
#include "devices/mesfet/mesfet.h"
#include "devices/mos1/mos1.h"
#include "devices/mos2/mos2.h"
#include "devices/mos3/mos3.h"
#include "devices/mos6/mos6.h"
#include "devices/mutual/mutual.h"
#include "devices/resistor/resistor.h"
#include "devices/switch/switch.h"
#include "devices/tranline/tranline.h"
#include "devices/urc/urc.h"
#include "devices/vsource/vsource.h"

namespace zarel {
namespace {

// Every pass visits the types in this order. The RC line comes first because it makes resistors, capacitors and
// diodes, and the mutual inductance needs the branch equations of the inductors before it.
// clang-format off
constexpr std::array types{
    &urcType,
    &arbitrarySourceType,
    &bjtType,
    &korm1Type,
    &korm2Type,
    &capacitorType,
    &cccsType,
    &ccvsType,
    &currentSwitchType,
    &diodeType,
    &inductorType,
    &mutualType,
    &isourceType,
    &jfetType,
    &ltraType,
    &mesfetType,
    &mos1Type,
    &mos2Type,
    &mos3Type,
    &mos6Type,
    &resistorType,
    &switchType,
    &tranlineType,
    &vccsType,
    &vcvsType,
    &vsourceType,
};
// clang-format on

}  // namespace

DeviceTable deviceTable() {
    return types;
}

}  // namespace zarel
