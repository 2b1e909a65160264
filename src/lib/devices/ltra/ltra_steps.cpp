// The lossy line between time points: its histories, its breakpoints and its bounds on the step.
#include "devices/ltra/ltra.h"
#include "devices/ltra/responses.h"

namespace zarel {
namespace {

// The waves at the stored points k - 1 and k and in the present solution, as large as they arrive and times a unit.
std::array<Waves, 3> latestWaves(const LtraModel& model, const LtraInstance& line, const SimCircuit& ckt, std::size_t k,
                                 double unit) {
    const double factor = model.attenuation * unit;
    const auto stored = [&](std::size_t i) { return wavesOf(ckt.acceptedTimes[i], line.history[i], model.z0, factor); };
    return {stored(k == 0 ? 0 : k - 1), stored(k), wavesOf(ckt.time, line.stateIn(ckt.rhsPrev), model.z0, factor)};
}

// Whether a wave moves by far more than the tolerances of the solution, so that a corner in it is not mere noise.
bool standsOut(const std::array<Waves, 3>& waves, int port, const SimCircuit& ckt) {
    constexpr double margin = 50;
    const auto [lowest, highest] = std::minmax({waves[0].at[port], waves[1].at[port], waves[2].at[port]});
    const double mean = (waves[0].at[port] + waves[1].at[port] + waves[2].at[port]) / 3;
    return margin * std::abs(ckt.reltol * mean + ckt.abstol) <= highest - lowest;
}

// Posts the arrival of a corner at the point before the one just stored.
ErrorCode postCorner(const LtraModel& model, const LtraInstance& line, SimCircuit& ckt) {
    const std::array<Waves, 3> waves = latestWaves(model, line, ckt, line.history.size() - 2, 1);
    for (const int port : linePorts) {
        if (model.cornerTest.findsCorner(waves, port) && standsOut(waves, port, ckt)) {
            return postArrival(ckt, waves[1].time + model.td);
        }
    }
    return Ok;
}

// Whether the line's last three points are straight in all four quantities.
bool endsStraight(const LtraModel& model, const LtraInstance& line, std::span<const double> times) {
    const std::size_t n = times.size() - 1;
    for (const auto quantity : {&PortState::voltage, &PortState::current}) {
        for (const int port : linePorts) {
            const auto at = [&](std::size_t k) { return CurvePoint{times[k], line.history[k][port].*quantity}; };
            if (!LTRAcollinear(at(n - 2), at(n - 1), at(n), model.compactrel, model.compactabs)) return false;
        }
    }
    return true;
}

// All lines share the list of times, so the point before the newest goes only if none of them needs it.
void compactHistories(ModelList& models, std::vector<double>& times) {
    if (times.size() < 3) return;
    for (auto [model, line] : instancesOf<LtraInstance>(models)) {
        if (!endsStraight(model, line, times)) return;
    }
    for (auto [model, line] : instancesOf<LtraInstance>(models)) line.history.erase(line.history.end() - 2);
    times.erase(times.end() - 2);
}

// Lowers the step when the error estimate exceeds its tolerance. The secant search makes one move for each line, and
// a second for the first line that needs it.
void controlError(const LtraModel& model, const LtraInstance& line, const SimCircuit& ckt, int& moves, double& step) {
    const double inputs = std::abs(line.ends[0].input) + std::abs(line.ends[1].input);
    const double tolerance = ckt.trtol * (ckt.reltol * inputs + ckt.abstol);
    const auto errorAt = [&](double time) { return LTRAstepEstimate(ckt, model, line, time); };
    if (errorAt(ckt.time) < tolerance) return;
    if (!model.truncnr) {
        step /= 2;
        return;
    }

    constexpr double probeFraction = 0.01;
    const double accepted = ckt.acceptedTimes.back();
    double time = ckt.time;
    do {
        const double probe = probeFraction * (time - accepted);
        const double error = errorAt(time);
        time += (tolerance - error) * probe / (errorAt(time + probe) - error);
    } while (++moves < 2);
    step = std::min(step, time - accepted);
}

}  // namespace

// A history of curvature D departs from its chord over the interval that has just become a delay old, and the error
// is D times a moment of the response there. For a term without delay, and so for a whole RC line, that moment is 0.
double LTRAstepEstimate(const SimCircuit& ckt, const LtraModel& model, const LtraInstance& line, double time) {
    const std::span<const double> times = ckt.acceptedTimes;
    const std::size_t a = model.lineKind == LineKind::Rlc ? delayedIndex(times, time, model.td).value_or(0) : 0;
    if (a == 0) return 0;

    const double oldest = time - times[a];
    const double youngest = std::max(times.back() - times[a], model.td);
    const auto segmentOf = [&](auto term) {
        return Segment{oldest - youngest, term(youngest, model.td, model.beta), term(oldest, model.td, model.beta)};
    };
    const Segment term2 = segmentOf(LTRArlcTerm2);
    const Segment integral3 = segmentOf(LTRArlcTerm3Int);
    const double moment2 = (oldest - model.td) * LTRAsegInt2(term2) / 2 - LTRAsegInt3(term2);
    const double moment3 = (oldest - model.td) * LTRAsegInt1(integral3) / 2 - LTRAsegInt2(integral3);

    const bool nextIsStored = a + 1 < times.size();
    const double nextTime = nextIsStored ? times[a + 1] : time;
    const LineState next = nextIsStored ? line.history[a + 1] : line.stateIn(ckt.rhsPrev);
    const auto curvature = [&](int port, double PortState::*quantity) {
        const double middle = line.history[a][port].*quantity;
        const double after = (next[port].*quantity - middle) / (nextTime - times[a]);
        const double before = (middle - line.history[a - 1][port].*quantity) / (times[a] - times[a - 1]);
        return (after - before) / (nextTime - times[a - 1]);
    };

    double error = 0;
    for (const int port : linePorts) {
        error += model.y0 * std::abs(curvature(port, &PortState::voltage) * moment3) +
                 std::abs(curvature(port, &PortState::current) * moment2);
    }
    return error;
}

ErrorCode LTRAacceptPoint(ModelList& models, SimCircuit& ckt) {
    for (auto [model, line] : instancesOf<LtraInstance>(models)) {
        if (ckt.time == 0) {
            line.history = {line.startState(ckt)};
            continue;
        }
        line.history.push_back(line.stateIn(ckt.rhsPrev));
        if (!model.carriesWaves()) continue;
        if (const ErrorCode error = postCorner(model, line, ckt)) return error;
    }
    if (ckt.trytocompact) compactHistories(models, ckt.acceptedTimes);
    return Ok;
}

void LTRAtruncError(ModelList& models, SimCircuit& ckt, double& step) {
    int secantMoves = 0;
    for (auto [model, line] : instancesOf<LtraInstance>(models)) {
        if (!model.carriesWaves()) continue;
        if (model.stepLimit == LineStepLimit::Always ||
            model.cornerTest.findsCorner(latestWaves(model, line, ckt, line.history.size() - 1, model.y0))) {
            step = std::min(step, model.td);
        }
        if (model.lineKind != LineKind::Rlc) continue;
        if (!model.truncdontcut) step = std::min(step, model.maxSafeStep);
        if (model.controlMode != LineControl::None) controlError(model, line, ckt, secantMoves, step);
    }
}

}  // namespace zarel
