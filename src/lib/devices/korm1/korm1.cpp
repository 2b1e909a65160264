// The parameters of KORM1 and its type record.
#include "devices/korm1/korm1.h"

#include "devices/common/korm/korm_params.h"

namespace zarel {
namespace {

using enum ParamFlags;

// The second template number is a count: 7 triples of three rows take ids 101 to 121, muz and its
// reductions 122 to 124, the other 12 triples 125 to 160, and the tail's 19 rows 161 to 179.
constexpr auto modelParams = joinRows(tripleRows<korm1Triples, 0, 7>(101), kormReductions<&Korm1Model::muz>(122, "muz"),
                                      tripleRows<korm1Triples, 7, 12>(125),
                                      kormModelTail<19>(161, {}, field<&KormModel::xpart>("xpart", 0, SetAsk)));
static_assert(modelParams.size() == 79 && modelParams.back().id == 179);

}  // namespace

constinit const DeviceType korm1Type = [] {
    DeviceType type = kormDeviceType<Korm1Instance>("KORM1", modelParams);
    type.loadDisto = K1loadDisto;
    return type;
}();

}  // namespace zarel
