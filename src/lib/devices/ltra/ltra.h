// The lossy transmission line: uniform, with r, l, g and c per unit length.
//
// In a transient every instance keeps its port voltages and currents at all accepted times, and each time point
// convolves them with the line's impulse responses (responses.h). So the cost of a run grows with the square of its
// points, unless the option trytocompact thins the histories out where they are straight.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "devices/common/line/line.h"

namespace zarel {

// Which of the four values are not 0.
enum class LineKind { Unknown = 0, Rlc = 37, Rc = 38, Rg = 39, Lc = 40 };

// The value of each option is the id of the parameter that selects it.
enum class LineInterpolation { Unchosen = 0, Linear = 34, Quadratic = 35, Mixed = 36 };
enum class LineStepLimit { Always = 32, AtCorners = 33 };    // when a step may not exceed the delay
enum class LineControl { Full = 26, Half = 27, None = 28 };  // of the step by the error estimate; 26 and 27 are alike

// One response as weights for the values of a history x. With x0 its value at time 0, the convolution is
//
//     first (newest value - x0) + the sum over k >= 1 of weights[k] (x[k] - x0) + steady x0.
struct Convolution {
    double first = 0;
    std::vector<double> weights;
    double steady = 0;  // the integral of the whole response
};

struct LtraModel : DeviceModel {
    Param<double> r;    // series resistance, ohm
    Param<double> l;    // series inductance, H
    Param<double> g;    // shunt conductance, S
    Param<double> c;    // shunt capacitance, F
    Param<double> len;  // in the unit of length that those four are given for

    LineInterpolation interpolation = LineInterpolation::Unchosen;
    LineStepLimit stepLimit = LineStepLimit::Always;
    LineControl controlMode = LineControl::None;
    CornerTest cornerTest;
    double compactrel = 0;      // tolerances of straightness; 0 stands for reltol
    double compactabs = 0;      // and abstol
    double chopReltol = 0;      // a response is cut off where its weight falls below this part of the first
    bool truncnr = false;       // search for the step that meets the error estimate, instead of halving it
    bool truncdontcut = false;  // let steps exceed maxSafeStep

    // Only stored and answered.
    double spare22 = 0.25;
    double spare23 = 1e9;
    double spare45 = 0;
    bool spareFlag29 = false;

    LineKind lineKind = LineKind::Unknown;

    // RLC and LC lines.
    double td = 0;           // delay, s
    double z0 = 0;           // impedance without losses, ohm
    double y0 = 0;           // 1 / z0, S
    double beta = 0;         // r / 2l, 1/s
    double attenuation = 0;  // of a wave front over the whole length
    double maxSafeStep = 0;  // over which the delayed responses of an RLC line are straight, s

    // RC line.
    double cByR = 0;    // F/ohm
    double rclsqr = 0;  // r c len^2, s

    // RG line, with x = sqrt(r g) len.
    double rgCosh = 0;   // cosh x
    double rgZsinh = 0;  // sqrt(r / g) sinh x, ohm
    double rgYsinh = 0;  // sqrt(g / r) sinh x, S

    // The three terms at the time point being computed.
    Convolution h1;
    Convolution h2;
    Convolution h3;

    bool carriesWaves() const { return lineKind == LineKind::Rlc || lineKind == LineKind::Lc; }
};

struct LtraInstance : LineInstance {
    using Model = LtraModel;

    struct End {
        double input = 0;             // the right side of the port's equation at the time point being computed
        ConductanceElements current;  // sends the port's current through its terminals

        // In the port's equation.
        ConductanceElements ownVoltage;
        ConductanceElements farVoltage;
        SparseElement* ownCurrent = nullptr;
        SparseElement* farCurrent = nullptr;
    };

    std::array<End, 2> ends;
    std::vector<LineState> history;  // at each of the circuit's accepted times
};

// The newest of the accepted times that lies more than a delay before the time; none during the first delay.
std::optional<std::size_t> delayedIndex(std::span<const double> times, double time, double td);

// Both set the weights of the model's three terms for the circuit's present time.
void LTRArcWeights(LtraModel& model, const SimCircuit& ckt);
void LTRArlcWeights(LtraModel& model, const SimCircuit& ckt);

// A measure of the error that straight pieces of history bring into the convolutions at a time.
double LTRAstepEstimate(const SimCircuit& ckt, const LtraModel& model, const LtraInstance& line, double time);

ErrorCode LTRAprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);
ErrorCode LTRAupdateTemp(ModelList& models, SimCircuit& ckt);
ErrorCode LTRAloadMatrix(ModelList& models, SimCircuit& ckt);
ErrorCode LTRAloadAc(ModelList& models, SimCircuit& ckt);
ErrorCode LTRAacceptPoint(ModelList& models, SimCircuit& ckt);
void LTRAtruncError(ModelList& models, SimCircuit& ckt, double& step);

extern const DeviceType ltraType;

}  // namespace zarel
