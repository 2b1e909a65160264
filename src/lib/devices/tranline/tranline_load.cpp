// The lossless line's loads, and the upkeep of its delay table.
#include "devices/common/line/interpolation.h"
#include "devices/tranline/tranline.h"

namespace zarel {
namespace {

void stampEnds(const TranlineInstance& line) {
    for (const TranlineInstance::End& end : line.ends) {
        stampConductance(end.impedance, 1 / line.z0);
        stampIncidence(end.source);
    }
}

// Makes each source follow the far port's present wave, v + impedance * i, times a factor.
template <class Number>
void stampCoupling(const TranlineInstance& line, Number factor, double impedance) {
    for (const TranlineInstance::End& end : line.ends) {
        stampConductance(end.farVoltage, factor);
        addTo(end.farCurrent, -factor * impedance);
    }
}

// Takes the waves that arrive now from the parabola through the first entry after their departure and the two before
// it. A wave that left after the newest entry lies on the parabola that ends in the far port's present wave: its
// share of that wave goes into the matrix, so that a step longer than the delay stays stable however the ends reflect.
void lookUpArrivals(TranlineInstance& line, double time) {
    const double departure = time - line.td;
    const bool leftLately = departure > line.delays.back().time;
    const auto entries =
        leftLately ? line.delays.end() - 2
                   : std::partition_point(line.delays.begin() + 2, line.delays.end() - 1, [=](const Waves& entry) {
                         return entry.time <= departure;
                     }) - 2;
    const double third = leftLately ? time : entries[2].time;
    const auto [w0, w1, w2] = LTRAquadWeights(departure, entries[0].time, entries[1].time, third);
    line.presentShare = leftLately ? w2 : 0;
    for (const int port : linePorts) {
        const double stored = leftLately ? 0 : w2 * entries[2].at[port];
        line.ends[farPort(port)].arriving = w0 * entries[0].at[port] + w1 * entries[1].at[port] + stored;
    }
}

// The line has been at rest for as long as the table looks back.
void startTable(TranlineInstance& line, const SimCircuit& ckt) {
    const LineState start = line.startState(ckt);
    line.delays.clear();
    for (const double time : {-2 * line.td, -line.td, 0.0}) line.delays.push_back(wavesOf(time, start, line.z0));
    for (const int port : linePorts) line.ends[farPort(port)].arriving = line.delays.back().at[port];
    line.presentShare = 0;
}

// The table's two newest entries and the present solution.
std::array<Waves, 3> latestWaves(const TranlineInstance& line, const SimCircuit& ckt) {
    return {line.delays.end()[-2], line.delays.back(), wavesOf(ckt.time, line.stateIn(ckt.rhsPrev), line.z0)};
}

ErrorCode extendTable(TranlineInstance& line, SimCircuit& ckt) {
    while (line.delays.size() > 3 && line.delays[2].time < ckt.time - line.td) line.delays.pop_front();

    // Entries that lie very close together would turn rounding into slopes.
    constexpr double densestPerDelay = 10;
    if (ckt.time - line.delays.back().time <= std::min(ckt.minBreak, line.td / densestPerDelay)) return Ok;
    const std::array<Waves, 3> latest = latestWaves(line, ckt);
    line.delays.push_back(latest[2]);
    return line.cornerTest.findsCorner(latest) ? postArrival(ckt, latest[1].time + line.td) : Ok;
}

}  // namespace

ErrorCode TRAloadMatrix(ModelList& models, SimCircuit& ckt) {
    for (auto [model, line] : instancesOf<TranlineInstance>(models)) {
        stampEnds(line);
        if (has(ckt.mode, Mode::AnyDc) || line.td == 0) {
            // The trace of resistance that gmin leaves keeps a loop of lines from being singular.
            stampCoupling(line, 1.0, (1 - ckt.gmin) * line.z0);
            continue;
        }
        if (has(ckt.mode, Mode::InitTran | Mode::Predict)) lookUpArrivals(line, ckt.time);
        if (line.presentShare != 0) stampCoupling(line, line.presentShare, line.z0);
        for (const int port : linePorts) ckt.rhs[line.branches[port]] += line.ends[port].arriving;
    }
    return Ok;
}

ErrorCode TRAloadAc(ModelList& models, SimCircuit& ckt) {
    for (auto [model, line] : instancesOf<TranlineInstance>(models)) {
        stampEnds(line);
        stampCoupling(line, std::polar(1.0, -ckt.omega * line.td), line.z0);
    }
    return Ok;
}

ErrorCode TRAacceptPoint(ModelList& models, SimCircuit& ckt) {
    for (auto [model, line] : instancesOf<TranlineInstance>(models)) {
        if (line.td == 0) continue;
        if (ckt.time == 0) {
            startTable(line, ckt);
        } else if (const ErrorCode error = extendTable(line, ckt)) {
            return error;
        }
    }
    return Ok;
}

// A step may not carry the run past the arrival of a corner that has just entered; one that has passed it already is
// tried again, one delay long. Where the waves run smooth, the line leaves the step alone.
void TRAtruncError(ModelList& models, SimCircuit& ckt, double& step) {
    for (auto [model, line] : instancesOf<TranlineInstance>(models)) {
        if (line.td == 0) continue;
        const std::array<Waves, 3> latest = latestWaves(line, ckt);
        if (!line.cornerTest.findsCorner(latest)) continue;
        const double untilArrival = latest[1].time + line.td - ckt.time;
        step = std::min(step, untilArrival > 0 ? untilArrival : line.td);
    }
}

}  // namespace zarel
