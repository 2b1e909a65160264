// The linear resistor. Its value is given, or follows from a sheet resistance and the drawn size.
#pragma once

#include "devices/common/conductor.h"

namespace zarel {

struct ResistorModel : DeviceModel {
    Param<double> rsh{0};               // sheet resistance, ohm per square
    Param<double> narrow{0};            // by how much length and width fall short of the drawn ones, m
    Param<double> defw{1e-5};           // width of an instance without one, m
    Param<double> tc1{0};               // temperature coefficients, 1/K
    Param<double> tc2{0};               // and 1/K^2
    Param<double> tnom{referenceTemp};  // temperature at which the resistance holds, K
};

struct ResistorInstance : ConductorInstance {
    using Model = ResistorModel;

    Param<double> resistance;           // ohm
    Param<double> length;               // m
    Param<double> width;                // m
    Param<double> temp{referenceTemp};  // K
};

ErrorCode RESprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);
ErrorCode RESupdateTemp(ModelList& models, SimCircuit& ckt);

extern const DeviceType resistorType;

}  // namespace zarel
