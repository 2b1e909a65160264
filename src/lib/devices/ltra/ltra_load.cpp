// The lossy line's loads. In every analysis each port has one linear equation in the voltages and currents of both.
#include "devices/common/line/interpolation.h"
#include "devices/ltra/ltra.h"

namespace zarel {
namespace {

// The coefficients on the left side of a port's equation.
template <class Number>
struct PortEquation {
    Number ownVoltage{};
    Number ownCurrent{};
    Number farVoltage{};
    Number farCurrent{};
};

template <class Number>
using LineEquations = std::array<PortEquation<Number>, 2>;

template <class Number>
void stampLines(const LtraModel& model, const LineEquations<Number>& equations) {
    for (const LtraInstance& line : instancesOf<LtraInstance>(model)) {
        for (const int port : linePorts) {
            const LtraInstance::End& end = line.ends[port];
            stampConductance(end.current, 1.0);
            stampConductance(end.ownVoltage, equations[port].ownVoltage);
            stampConductance(end.farVoltage, equations[port].farVoltage);
            addTo(end.ownCurrent, equations[port].ownCurrent);
            addTo(end.farCurrent, equations[port].farCurrent);
        }
    }
}

// i = Y v - E i' - Y E v' at both ports, or as much of it as depends on the present solution.
template <class Number>
LineEquations<Number> symmetricEquations(Number y, Number e, Number ye) {
    const PortEquation<Number> equation{.ownVoltage = y, .ownCurrent = -1, .farVoltage = -ye, .farCurrent = -e};
    return {equation, equation};
}

// An RG line is its chain matrix. Every other line is its resistance: i1 + i2 = 0 and v1 - v2 = r len i1.
LineEquations<double> dcEquations(const LtraModel& model, double gmin) {
    if (model.lineKind == LineKind::Rg) {
        return {{{.ownVoltage = 1, .farVoltage = -model.rgCosh, .farCurrent = (1 + gmin) * model.rgZsinh},
                 {.ownVoltage = -(1 + gmin) * model.rgYsinh, .ownCurrent = model.rgCosh, .farCurrent = 1}}};
    }
    return {
        {{.ownCurrent = 1, .farCurrent = 1}, {.ownVoltage = -1, .farVoltage = 1, .farCurrent = -model.r * model.len}}};
}

LineEquations<Complex> acEquations(const LtraModel& model, double omega) {
    const Complex series(model.r, omega * model.l);
    const Complex admittance = std::sqrt(Complex(0, omega * model.c) / series);
    const Complex propagation = std::exp(-series * admittance * model.len.value);
    return symmetricEquations(admittance, propagation, admittance * propagation);
}

// Where there is a delay, the far port acts only through its past.
LineEquations<double> transientEquations(const LtraModel& model) {
    if (model.carriesWaves()) return symmetricEquations(model.y0 * (1 + model.h1.first), 0.0, 0.0);
    return symmetricEquations(model.h1.first, model.h2.first, model.h3.first);
}

// One voltage or current of one port, through time.
struct Signal {
    std::span<const LineState> history;
    int port;
    double PortState::*quantity;

    double operator[](std::size_t k) const { return history[k][port].*quantity; }
};

double convolve(const Convolution& term, Signal x, double newest) {
    const double start = x[0];
    double sum = term.first * (newest - start);
    for (std::size_t k = term.weights.size(); k-- > 1;) sum += term.weights[k] * (x[k] - start);
    return sum + term.steady * start;
}

// How the value of one delay ago follows from the points around it, k and k + 1. A parabola takes in k - 1 too.
class DelayedValue {
public:
    DelayedValue() = default;  // during the first delay: the value at time 0

    DelayedValue(std::span<const double> times, std::size_t k, double time, LineInterpolation interpolation)
        : k_(k), interpolation_(k == 0 ? LineInterpolation::Linear : interpolation) {
        linear_ = LTRAlinWeights(time, times[k], times[k + 1]);
        if (k > 0) quadratic_ = LTRAquadWeights(time, times[k - 1], times[k], times[k + 1]);
    }

    double of(Signal x) const {
        if (interpolation_ == LineInterpolation::Unchosen) return x[0];
        const double straight = linear_[0] * x[k_] + linear_[1] * x[k_ + 1];
        if (interpolation_ == LineInterpolation::Linear) return straight;

        const double curved = quadratic_[0] * x[k_ - 1] + quadratic_[1] * x[k_] + quadratic_[2] * x[k_ + 1];
        const auto [lowest, highest] = std::minmax({x[k_ - 1], x[k_], x[k_ + 1]});
        const bool overshoots = curved < lowest || curved > highest;
        return interpolation_ == LineInterpolation::Mixed && overshoots ? straight : curved;
    }

private:
    std::size_t k_ = 0;
    LineInterpolation interpolation_ = LineInterpolation::Unchosen;
    std::array<double, 2> linear_{};
    std::array<double, 3> quadratic_{};
};

// What the past contributes to a port's equation. The present values are on its left side, and so count as 0 here.
double inputOf(const LtraModel& model, const LtraInstance& line, int port, const DelayedValue& delayed) {
    const Signal ownVoltage{line.history, port, &PortState::voltage};
    const Signal farVoltage{line.history, farPort(port), &PortState::voltage};
    const Signal farCurrent{line.history, farPort(port), &PortState::current};
    if (!model.carriesWaves()) {
        return -convolve(model.h1, ownVoltage, 0) + convolve(model.h2, farCurrent, 0) +
               convolve(model.h3, farVoltage, 0);
    }

    // The wave front, and the tails that the losses draw out behind it. An LC line has none: its terms are empty.
    const double voltage = delayed.of(farVoltage);
    const double current = delayed.of(farCurrent);
    return model.attenuation * (model.y0 * voltage + current) + convolve(model.h2, farCurrent, current) +
           model.y0 * (convolve(model.h3, farVoltage, voltage) - convolve(model.h1, ownVoltage, 0));
}

// Works out all that stays the same through the iterations of one time point.
ErrorCode beginTimePoint(LtraModel& model, const SimCircuit& ckt) {
    const std::span<const double> times = ckt.acceptedTimes;
    DelayedValue delayed;
    if (const auto k = delayedIndex(times, ckt.time, model.td); k && model.carriesWaves()) {
        // A step beyond the delay extends the newest interval. The first step has none, and must be tried shorter.
        if (times.size() < 2) return Panic;
        delayed = DelayedValue(times, std::min(*k, times.size() - 2), ckt.time - model.td, model.interpolation);
    }

    if (model.lineKind == LineKind::Rlc) LTRArlcWeights(model, ckt);
    if (model.lineKind == LineKind::Rc) LTRArcWeights(model, ckt);
    for (LtraInstance& line : instancesOf<LtraInstance>(model)) {
        for (const int port : linePorts) line.ends[port].input = inputOf(model, line, port, delayed);
    }
    return Ok;
}

}  // namespace

ErrorCode LTRAloadMatrix(ModelList& models, SimCircuit& ckt) {
    for (LtraModel& model : modelsOf<LtraModel>(models)) {
        if (has(ckt.mode, Mode::AnyDc) || model.lineKind == LineKind::Rg) {
            stampLines(model, dcEquations(model, ckt.gmin));
            continue;
        }
        if (has(ckt.mode, Mode::InitTran | Mode::Predict)) {
            if (const ErrorCode error = beginTimePoint(model, ckt)) return error;
        }
        stampLines(model, transientEquations(model));
        for (const LtraInstance& line : instancesOf<LtraInstance>(model)) {
            for (const int port : linePorts) ckt.rhs[line.branches[port]] += line.ends[port].input;
        }
    }
    return Ok;
}

ErrorCode LTRAloadAc(ModelList& models, SimCircuit& ckt) {
    for (const LtraModel& model : modelsOf<LtraModel>(models)) {
        if (model.lineKind == LineKind::Rg) {
            stampLines(model, dcEquations(model, ckt.gmin));
        } else {
            stampLines(model, acEquations(model, ckt.omega));
        }
    }
    return Ok;
}

}  // namespace zarel
