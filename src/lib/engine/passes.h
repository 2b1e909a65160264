// The passes over the devices: building the circuit's linear system, and loading it for a Newton iteration.
#pragma once

#include <type_traits>

#include "engine/database.h"

namespace zarel {

// Calls visit(operation, models) for each device type that fills the slot and has models, in table order. If that
// answers codes, the first failure ends the pass.
template <class Operation, class Visit>
auto forEachType(SimCircuit& ckt, Operation DeviceType::*slot, Visit visit) {
    constexpr bool canFail = !std::is_void_v<std::invoke_result_t<Visit, Operation, ModelList&>>;
    const DeviceTable types = deviceTypes();
    for (std::size_t type = 0; type < types.size(); ++type) {
        ModelList& models = ckt.models[type];
        if (models.empty() || !(types[type]->*slot)) continue;
        if constexpr (canFail) {
            if (const ErrorCode error = visit(types[type]->*slot, models)) return error;
        } else {
            visit(types[type]->*slot, models);
        }
    }
    if constexpr (canFail) return Ok;
}

// The pass of a slot whose operations take the models, the circuit and these arguments.
template <class Operation, class... Args>
auto callDevices(SimCircuit& ckt, Operation DeviceType::*slot, Args&&... args) {
    return forEachType(ckt, slot,
                       [&](Operation operation, ModelList& models) { return operation(models, ckt, args...); });
}

// Gives the circuit an empty matrix. Whoever kept elements of the old one has to take them anew.
void NUMcreateMatrix(SimCircuit& ckt);

// Prepares the devices on a new matrix, and makes the state and solution vectors. NoChange when it is built already.
ErrorCode CKTbuild(SimCircuit& ckt);

// Frees the matrix and the vectors. Internal nodes and branch equations stay, and the next build uses them again.
void CKTunbuild(SimCircuit& ckt);

ErrorCode CKTupdateTemps(SimCircuit& ckt);

// Before a run: notes the nodes with nodesets and initial conditions, and leaves their values in `rhs`. With the use
// of initial conditions the devices take theirs from there.
void CKTapplyIc(SimCircuit& ckt);

// Loads the matrix and `rhs` for the present mode, and holds those nodes at their values where the mode asks for it.
ErrorCode CKTstamp(SimCircuit& ckt);

// Warns that the matrix is singular at this position, and answers Singular.
ErrorCode reportSingular(const SimCircuit& ckt, MatrixPosition position);

// A current into a node that has no entry in the matrix has nowhere to go, which no factoring can notice. Reports the
// first such node of a right-hand side as singular.
ErrorCode checkEmptyEquations(const SimCircuit& ckt, std::span<const double> rhs);

}  // namespace zarel
