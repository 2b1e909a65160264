// The options of a run. A task holds one set, which is copied into the circuit when its jobs start.
#pragma once

#include "engine/constants.h"

namespace zarel {

enum class IntegrationMethod { Trapezoidal = 1, Gear = 2 };

struct SimOptions {
    double temp = referenceTemp;  // operating temperature, K
    double tnom = referenceTemp;  // temperature at which model parameters were measured, K

    // Convergence.
    double reltol = 1e-3;
    double abstol = 1e-12;  // A
    double vntol = 1e-6;    // V
    double gmin = 1e-12;    // conductance across every junction, S
    int itl1 = 100;         // iterations for an operating point
    int itl2 = 50;          // for a point of a DC sweep
    int itl4 = 10;          // for a time point
    int gminsteps = 10;
    int srcsteps = 10;
    bool noopiter = false;  // go straight to Gmin stepping

    // Pivoting.
    double pivtol = 1e-13;  // smallest pivot
    double pivrel = 1e-3;   // smallest ratio of a pivot to the largest entry of its column

    // Integration.
    IntegrationMethod method = IntegrationMethod::Trapezoidal;
    int maxOrder = 2;
    double chgtol = 1e-14;  // C
    double trtol = 7;       // how many times its tolerance the estimate of the truncation error may reach
    double minbreak = 0;    // s; 0 leaves the distance between breakpoints to the run

    // Devices.
    double defl = 1e-4;  // MOSFET length, m
    double defw = 1e-4;  // MOSFET width, m
    double defad = 0;    // MOSFET drain area, m^2
    double defas = 0;    // MOSFET source area, m^2
    int bypass = 1;
    bool oldlimit = false;
    bool badmos3 = false;
    bool trytocompact = false;

    bool keepopinfo = false;  // deliver the operating point of a small-signal analysis as a plot
};

}  // namespace zarel
