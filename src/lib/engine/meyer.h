// Meyer's model of the capacitances between a MOSFET's gate and its other terminals.
#pragma once

#include "util/numbers.h"

namespace zarel {

// Half of each capacitance, F. A device adds two halves: those of the present and of the last time point.
template <class Number>
struct MeyerCaps {
    Number cgs = 0;
    Number cgd = 0;
    Number cgb = 0;
};

// For a device in its forward direction. von is the threshold voltage, phi the surface potential and cox the oxide
// capacitance of the whole gate.
template <class Number>
MeyerCaps<Number> DEVmeyerCaps(Number vgs, Number vgd, Number von, Number vdsat, double phi, double cox) {
    const double third = cox * (1.0 / 3);
    const Number vgst = vgs - von;
    if (vgst <= -phi) return {.cgb = cox / 2};  // accumulation
    if (vgst <= 0) {
        const Number cgb = -vgst * cox / (2 * phi);
        if (vgst <= -phi / 2) return {.cgb = cgb};          // depletion
        return {.cgs = third - 4.0 / 3 * cgb, .cgb = cgb};  // weak inversion
    }

    const Number vds = vgs - vgd;
    if (vdsat <= vds) return {.cgs = third};  // saturation
    const Number share = vdsat / (2 * vdsat - vds);
    return {.cgs = third * (1 - square(1 - share)), .cgd = third * (1 - square(share))};
}

}  // namespace zarel
