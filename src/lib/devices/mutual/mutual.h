// The mutual inductance M = k sqrt(L1 L2) between two inductors.
//
// It has no loads of its own. It enters itself with both inductors, since each must integrate its whole flux.
#pragma once

#include "devices/common/device_kit.h"

namespace zarel {

struct MutualInstance : DeviceInstance {
    using Model = DeviceModel;

    Param<double> coefficient;  // k
    double inductance = 0;      // M, H, from the last prepare
    Uid inductor1;
    Uid inductor2;
};

ErrorCode MUTprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);

extern const DeviceType mutualType;

}  // namespace zarel
