// The impulse responses of a lossy line, and the small numerical tools that go with them. All are pure functions.
//
// With the characteristic admittance Y(s) and the propagation factor E(s), the current into a port is
//
//     i = Y v - E i' - Y E v'        (a prime marks the far port).
//
// Terms 1, 2 and 3 are what Y, E and Y E become in time. For an RLC line they are taken without their impulses, and 1
// and 3 without the factor y0. Their argument t is an age: a distance back from the present time.
#pragma once

namespace zarel {

// An argument of the modified Bessel functions, with a factor exp(-decay) for their result. Apart, the function would
// overflow where the factor underflows.
struct BesselArgument {
    BesselArgument(double x, double decay = 0);

    double x;
    double scale;  // the factor, for a large x times the growth exp|x| / sqrt|x|
};

// I0(x), I1(x) and I1(x) / x, within 6e-7 of their value (Abramowitz and Stegun, 9.8.1 to 9.8.4).
double LTRAbesselI0(BesselArgument argument);
double LTRAbesselI1(BesselArgument argument);
double LTRAbesselI1x(BesselArgument argument);

// The RLC line of delay td and loss rate beta = r / 2l. Terms 2 and 3 are 0 before the delay.
double LTRArlcTerm1Int(double t, double beta);  // integrated twice
double LTRArlcTerm2(double t, double td, double beta);
double LTRArlcTerm3(double t, double td, double beta);
double LTRArlcTerm3Int(double t, double td, double beta);  // integrated once

// How far a disturbance has diffused along an RC line after a time t > 0, with q = rclsqr / 4t.
struct Diffusion {
    Diffusion(double t, double rclsqr);

    double t;
    double rclsqr;
    double tail = 0;   // erfc(sqrt q)
    double gauss = 0;  // exp(-q)
};

// The terms of the RC line, each integrated twice.
double LTRArcTerm1Int(double t, double cByR);
double LTRArcTerm2Int(const Diffusion& diffusion);
double LTRArcTerm3Int(const Diffusion& diffusion, double cByR);

// A straight piece of a curve.
struct Segment {
    double width;
    double start;  // the values at its two ends
    double end;
};

// The segment integrated once, twice and three times from its start, at its end.
inline double LTRAsegInt1(Segment s) {
    return s.width * (s.start + s.end) / 2;
}
inline double LTRAsegInt2(Segment s) {
    return s.width * s.width * (2 * s.start + s.end) / 6;
}
inline double LTRAsegInt3(Segment s) {
    return s.width * s.width * s.width * (3 * s.start + s.end) / 24;
}

struct CurvePoint {
    double time;
    double value;
};

// Whether leaving out the middle point changes the area under the curve's magnitude by less than the tolerances.
bool LTRAcollinear(CurvePoint first, CurvePoint middle, CurvePoint last, double reltol, double abstol);

}  // namespace zarel
