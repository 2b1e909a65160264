// The result of every operation of the engine, its devices and its matrix.
#pragma once

namespace zarel {

// Unscoped, and Ok is 0, so that `if (const ErrorCode error = operation()) return error;` passes a failure on.
enum ErrorCode : int {
    Pause = -1,
    Ok = 0,
    Panic = 1,
    Exists = 2,
    NoDevice = 3,
    NoModel = 4,
    NoAnalysis = 5,
    NoTerminal = 6,
    BadParam = 7,
    NoMemory = 8,
    NodeConnected = 9,
    Unsupported = 10,
    BadValue = 11,
    NoChange = 13,
    NotFound = 14,
    BadMatrix = 101,
    Singular = 102,
    IterationLimit = 103,
    BadOrder = 104,
    BadMethod = 105,
    TimestepTooSmall = 106,
    LinesInPoleZero = 107,
    MagnitudeOverflow = 108,
    Shorted = 109,
    UnityTransfer = 110,
    NoAcInput = 114,
    NoF2Source = 115,
    NoDisto = 116,
    NoNoise = 117,
};

}  // namespace zarel
