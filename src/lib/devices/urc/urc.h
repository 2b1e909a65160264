// The uniform RC line. It has no equations of its own: every prepare expands it into a ladder of resistors with
// capacitors, or diodes, to the reference terminal. The lumps grow by the factor k from both ends to the middle.
//
//     P1 --rlo1-- lo1 --rlo2-- hi2 --rhi2-- hi1 --rhi1-- P2
//                  |            |            |
//                 clo1         clo2         chi1
#pragma once

#include <vector>

#include "devices/common/device_kit.h"

namespace zarel {

struct URCModel : DeviceModel {
    double k = 1.5;        // ratio of neighbouring lumps
    double fmax = 1e9;     // highest frequency of interest, Hz
    double rperl = 1000;   // ohm per unit length
    double cperl = 1e-12;  // F per unit length
    Param<double> isperl;  // saturation current per unit length, A; if given, diodes replace the capacitors
    double rsperl = 0;     // their series resistance per unit length, ohm
};

struct URCInstance : DeviceInstance {
    using Model = URCModel;

    // The equations of a lump's two nodes, once they have been made.
    struct LumpNodes {
        int lo = 0;
        int hi = 0;
    };

    double length = 0;
    Param<double> lumps;  // on each side; a whole number

    std::vector<LumpNodes> nodes;
    std::vector<DeviceInstance*> elements;  // those of the last expansion
};

ErrorCode URCprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);

extern const DeviceType urcType;

}  // namespace zarel
