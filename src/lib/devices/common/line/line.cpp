/*
 * Holds the set-up, state read-out and corner watch of a two-port line. `findsCorner` compares the
 * slopes between three successive wave points, and `postArrival` turns an arrival time still ahead
 * into a breakpoint.
 */
#include "devices/common/line/line.h"

#include "engine/breakpoints.h"

namespace zarel {

ErrorCode LineInstance::prepareBranches(SimCircuit& ckt) {
    if (const ErrorCode error = CKTaddInternalNode(ckt, branches[0], name, "i1")) return error;
    return CKTaddInternalNode(ckt, branches[1], name, "i2");
}

LineState LineInstance::stateIn(std::span<const double> solution) const {
    const auto stateOf = [&](int index) { return PortState{port(index).voltage(solution), solution[branches[index]]}; };
    return {stateOf(0), stateOf(1)};
}

LineState LineInstance::startState(const SimCircuit& ckt) const {
    return has(ckt.mode, Mode::UseIc) ? LineState{{{v1, i1}, {v2, i2}}} : stateIn(ckt.rhsPrev);
}

bool CornerTest::findsCorner(const std::array<Waves, 3>& waves, int port) const {
    const auto slope = [port](const Waves& from, const Waves& to) {
        return to.time == from.time ? 0 : (to.at[port] - from.at[port]) / (to.time - from.time);
    };
    const double before = slope(waves[0], waves[1]);
    const double after = slope(waves[1], waves[2]);
    // With rel = abs = 1, slopes 2 and -2 differ by 4 >= 3, a corner; 2 and 4 differ by 2 < 5,
    // none.
    return std::abs(after - before) >= rel * std::max(std::abs(before), std::abs(after)) + abs;
}

ErrorCode postArrival(SimCircuit& ckt, double time) {
    return time > ckt.time ? CKTaddBreak(ckt, time) : Ok;
}

ErrorCode line_rows::setIc(LineInstance& line, const std::vector<double>& values) {
    const std::array targets{&line.v1, &line.i1, &line.v2, &line.i2};
    // Checked before the first write, so a rejected list changes nothing.
    if (values.empty() || values.size() > targets.size()) return BadParam;
    for (std::size_t i = 0; i < values.size(); ++i) *targets[i] = values[i];
    return Ok;
}

}  // namespace zarel
