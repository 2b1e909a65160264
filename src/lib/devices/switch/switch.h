// The ideal switches, one controlled by a voltage and one by the current of another device.
//
// A switch closes above threshold + hysteresis, opens below threshold - hysteresis, and stays as it is in between. It
// does not limit the time step: it flips at the first time point past its threshold.
#pragma once

#include "devices/common/conductor.h"

namespace zarel {

struct SwitchModel : DeviceModel {
    Param<double> ron{1};   // ohm
    Param<double> roff;     // ohm; 1 / gmin unless given
    double threshold = 0;   // V or A
    double hysteresis = 0;  // V or A; never negative

    double gon = 1;   // S
    double goff = 0;  // S
};

struct SwitchInstance : ConductorInstance {
    using Model = SwitchModel;

    enum Slot { Closed, SlotCount };  // 1 or 0

    bool startsClosed = false;
    Uid controlName;  // the device whose current is the control
    Branch control;
};

ErrorCode SWprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);
ErrorCode CSWprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);
ErrorCode SWloadMatrix(ModelList& models, SimCircuit& ckt);

extern const DeviceType switchType;
extern const DeviceType currentSwitchType;

}  // namespace zarel
