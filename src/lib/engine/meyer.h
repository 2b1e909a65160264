// Meyer's model of the capacitances between a MOSFET's gate and its other terminals.
#pragma once

#include "util/numbers.h"

namespace zarel {

// Half of each capacitance, F. A device adds two halves: those of the present and of the last time point.
struct MeyerCaps {
    double cgs = 0;
    double cgd = 0;
    double cgb = 0;
};

// For a device in its forward direction. von is the threshold voltage, phi the surface potential and cox the oxide
// capacitance of the whole gate.
inline MeyerCaps DEVmeyerCaps(double vgs, double vgd, double von, double vdsat, double phi, double cox) {
    const double vgst = vgs - von;
    if (vgst <= -phi) return {.cgb = cox / 2};  // accumulation
    if (vgst <= 0) {
        const double cgb = -vgst * cox / (2 * phi);
        if (vgst <= -phi / 2) return {.cgb = cgb};                       // depletion
        return {.cgs = vgst * cox / (1.5 * phi) + cox / 3, .cgb = cgb};  // weak inversion
    }

    const double vds = vgs - vgd;
    if (vdsat <= vds) return {.cgs = cox / 3};  // saturation
    const double span = square(2 * vdsat - vds);
    return {.cgs = cox * (1 - square(vdsat - vds) / span) / 3, .cgd = cox * (1 - square(vdsat) / span) / 3};
}

}  // namespace zarel
