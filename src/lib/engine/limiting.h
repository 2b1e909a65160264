// Limits on how far a device's voltages may move in one Newton iteration. Without them an exponential or a square
// law would throw the next iterate far beyond the solution.
#pragma once

namespace zarel {

struct LimitedVoltage {
    double voltage;
    bool limited;  // it is not the voltage of the solution, so the iteration must go on
};

// Above vcrit a junction's voltage follows only the logarithm of a step. vt includes the emission coefficient.
LimitedVoltage DEVclampJunction(double vnew, double vold, double vt, double vcrit);

// Where a junction starts a transient from initial conditions: no further forward than vcrit, where an operating point
// starts its search.
double DEVstartJunction(double v, double vcrit);

// A gate voltage approaches and leaves the threshold vto in stages.
double DEVclampGate(double vnew, double vold, double vto);

double DEVclampVds(double vnew, double vold);

}  // namespace zarel
