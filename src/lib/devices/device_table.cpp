#include "devices/device_table.h"

#include "devices/diode/diode.h"

namespace zarel {
namespace {

// Every pass visits the types in this order. The RC line comes first because it makes resistors, capacitors and
// diodes, and the mutual inductance needs the branch equations of the inductors before it.
constexpr std::array types{
    &diodeType,
};

}  // namespace

DeviceTable deviceTable() {
    return types;
}

}  // namespace zarel
