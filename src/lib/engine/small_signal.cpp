/*
 * Loads the devices' AC values into the complex matrix, factors it, and solves for the excitation.
 * A backsolve relies on the factors and excitation that NUMacFactor left, while the adjoint solve
 * keeps the factors but overwrites the excitation.
 */
#include "engine/small_signal.h"

#include "engine/passes.h"

namespace zarel {
namespace {

ErrorCode CKTacStamp(SimCircuit& ckt) {
    clearExcitation(ckt);
    MATclearComplex(*ckt.matrix);
    return callDevices(ckt, &DeviceType::loadAc);
}

}  // namespace

ErrorCode NUMacFactor(SimCircuit& ckt) {
    // The pivots of the last frequency serve until one of them is zero.
    if (!ckt.iterState.reorderComplex) {
        if (const ErrorCode error = CKTacStamp(ckt)) return error;
        if (MATfactorComplex(*ckt.matrix) == Ok) return Ok;
    }
    // Stamped afresh, because the attempt above has already worked on the matrix elements.
    if (const ErrorCode error = CKTacStamp(ckt)) return error;
    const ErrorCode error = MATreorderComplex(*ckt.matrix, ckt.pivtol, ckt.pivrel);
    // After a failure the flag stays set, so the next frequency goes straight to reordering.
    ckt.iterState.reorderComplex = error != Ok;
    return error;
}

ErrorCode NUMacBacksolve(SimCircuit& ckt) {
    if (checkEmptyEquations(ckt, ckt.rhs) != Ok || checkEmptyEquations(ckt, ckt.irhs) != Ok) return Singular;
    MATsolveComplex(*ckt.matrix, ckt.rhs, ckt.irhs);
    ckt.rhs[0] = ckt.irhs[0] = 0;
    // The swap leaves the former solution in `rhs`, so another backsolve needs its excitation
    // loaded again.
    ckt.rhs.swap(ckt.rhsPrev);
    ckt.irhs.swap(ckt.irhsPrev);
    return Ok;
}

ErrorCode NUMacSolve(SimCircuit& ckt) {
    if (const ErrorCode error = NUMacFactor(ckt)) return error;
    return NUMacBacksolve(ckt);
}

void NUMadjointSolve(SimCircuit& ckt, Branch output) {
    setUnitExcitation(ckt, output);
    MATsolveTransposed(*ckt.matrix, ckt.rhs, ckt.irhs);
}

void clearExcitation(SimCircuit& ckt) {
    std::fill(ckt.rhs.begin(), ckt.rhs.end(), 0.0);
    ckt.irhs.assign(ckt.rhs.size(), 0.0);
}

void setUnitExcitation(SimCircuit& ckt, Branch drive) {
    clearExcitation(ckt);
    ckt.rhs[drive.pos] += 1;
    ckt.rhs[drive.neg] -= 1;
    // Equation 0 is ground: a drive of {3, 0} leaves only rhs[3] = 1.
    ckt.rhs[0] = 0;
}

}  // namespace zarel
