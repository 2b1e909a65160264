// The parameters of KORM2 and its type record.
#include "devices/korm2/korm2.h"

#include "devices/common/korm/korm_params.h"

namespace zarel {
namespace {

using enum ParamFlags;

// The charges do not depend on the partition, which is kept as 0 or 1.
void setPartition(KormModel& model, double value) {
    model.xpart.set(value >= 1 ? 1 : 0);
}

double partition(const KormModel& model) {
    return model.xpart;
}

constexpr std::array supplies{
    field<&Korm2Model::vgg>("vgg", 0, SetAsk),
    field<&Korm2Model::vbb>("vbb", 0, SetAsk),
};

constexpr auto modelParams =
    joinRows(tripleRows<korm2Triples, 0, 6>(101), kormReductions<&Korm2Model::mu0>(119, "mu0"),
             tripleRows<korm2Triples, 6, 31>(122),
             kormModelTail<21>(215, supplies, ruled<setPartition, partition>("xpart", 0, SetAsk)));
static_assert(modelParams.size() == 135 && modelParams.back().id == 235);

}  // namespace

constinit const DeviceType korm2Type = kormDeviceType<Korm2Instance>("KORM2", modelParams);

}  // namespace zarel
