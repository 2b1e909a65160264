// The independent current source. Its current flows from the positive terminal through the source.
#pragma once

#include "devices/common/source/independent_source.h"

namespace zarel {

struct IsourceInstance : IndependentSource {
    double current = 0;  // at the last load, A
};

ErrorCode ISRCupdateTemp(ModelList& models, SimCircuit& ckt);
ErrorCode ISRCloadMatrix(ModelList& models, SimCircuit& ckt);
ErrorCode ISRCloadAc(ModelList& models, SimCircuit& ckt);

extern const DeviceType isourceType;

}  // namespace zarel
