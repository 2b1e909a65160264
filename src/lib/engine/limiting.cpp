#include "engine/limiting.h"

#include <algorithm>
#include <cmath>

namespace zarel {

// The tangent at vold promises the current i(vold) (1 + (vnew - vold)/vt). The limited voltage is the one at which the
// exponential really carries that current.
LimitedVoltage DEVclampJunction(double vnew, double vold, double vt, double vcrit) {
    if (!(vnew > vcrit && std::abs(vnew - vold) > 2 * vt)) return {vnew, false};
    if (vold > 0) {
        const double growth = 1 + (vnew - vold) / vt;
        return {growth > 0 ? vold + vt * std::log(growth) : vcrit, true};
    }
    if (vnew <= vt) return {vnew, false};  // a huge saturation current puts vcrit this low
    return {vt * std::log(vnew / vt), true};
}

// Initial conditions are node values that nothing has solved, and those that the user leaves out are 0 V, so they can
// put a junction volts forward: a current beyond what any circuit could carry, which Newton, limited or not, could only
// come down from a thermal voltage an iteration, and charges to match. Below vcrit the junction's own currents are
// moderate and the limiting takes over from there.
double DEVstartJunction(double v, double vcrit) {
    return std::min(v, vcrit);
}

double DEVclampGate(double vnew, double vold, double vto) {
    const double wideStep = std::abs(2 * (vold - vto)) + 2;
    const double narrowStep = wideStep / 2 + 2;
    const bool rising = vnew > vold;

    // Off: it may only just turn on.
    if (vold < vto) {
        if (!rising) return std::max(vnew, vold - wideStep);
        return vnew > vto + 0.5 ? vto + 0.5 : std::min(vnew, vold + narrowStep);
    }

    // Near the threshold: it may only just leave that region.
    const double fullyOn = vto + 3.5;
    if (vold < fullyOn) return rising ? std::min(vnew, vto + 4) : std::max(vnew, vto - 0.5);

    // Fully on: it may not turn off at once.
    if (rising) return std::min(vnew, vold + wideStep);
    return vnew < fullyOn ? std::max(vnew, vto + 2) : std::max(vnew, vold - narrowStep);
}

double DEVclampVds(double vnew, double vold) {
    constexpr double saturated = 3.5;  // V
    const bool rising = vnew > vold;
    if (vold >= saturated) return rising ? std::min(vnew, 3 * vold + 2) : std::max(vnew, 2.0);
    return rising ? std::min(vnew, 4.0) : std::max(vnew, -0.5);
}

}  // namespace zarel
