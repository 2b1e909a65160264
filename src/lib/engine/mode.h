// The mode word, which tells the devices what a load is for: one analysis, one phase of its iteration, and perhaps
// the use of initial conditions.
#pragma once

#include "util/flags.h"

namespace zarel {

enum class Mode : unsigned {
    None = 0,

    Tran = 0x1,
    Ac = 0x2,
    DcOp = 0x10,
    TranOp = 0x20,  // the operating point that a transient starts from
    DcSweep = 0x40,
    AnyDc = DcOp | TranOp | DcSweep,

    Float = 0x100,          // an ordinary iteration
    InitJunctions = 0x200,  // the first iteration of an operating point: junctions start from fixed guesses
    Fix = 0x400,            // devices marked `off` and nodesets are still held
    SmallSignal = 0x800,    // no iteration: devices store their small-signal values
    InitTran = 0x1000,      // the first iteration of the first time step
    Predict = 0x2000,       // the first iteration of a later time step
    AnyPhase = 0x3f00,

    UseIc = 0x10000,
};

template <>
inline constexpr bool isFlagSet<Mode> = true;

// Whether this is the single load that starts a transient from its initial conditions, with nothing solved.
constexpr bool startsFromIc(Mode mode) {
    return hasAll(mode, Mode::TranOp | Mode::UseIc);
}

}  // namespace zarel
