// The independent voltage source. Its current, from the positive terminal through the source, is an unknown.
#pragma once

#include "devices/common/source/independent_source.h"

namespace zarel {

struct VsourceInstance : IndependentSource {
    IncidenceElements incidence;
    SparseElement* diagonal = nullptr;  // only in the pole-zero matrix
};

ErrorCode VSRCprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);
ErrorCode VSRCpreparePz(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);
ErrorCode VSRCupdateTemp(ModelList& models, SimCircuit& ckt);
ErrorCode VSRCloadMatrix(ModelList& models, SimCircuit& ckt);
ErrorCode VSRCloadAc(ModelList& models, SimCircuit& ckt);
ErrorCode VSRCloadPz(ModelList& models, SimCircuit& ckt, Complex s);

extern const DeviceType vsourceType;

}  // namespace zarel
