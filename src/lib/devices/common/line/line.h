// What the lossless and the lossy transmission line share: two ports whose currents are unknowns, their initial
// conditions, and the watch for corners in the waves that travel between them.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "devices/common/device_kit.h"
#include "devices/common/device_rows.h"

namespace zarel {

// The ports are numbered 0 and 1.
inline constexpr std::array linePorts{0, 1};
constexpr int farPort(int port) {
    return 1 - port;
}

struct PortState {
    double voltage = 0;  // V
    double current = 0;  // into the positive terminal, A
};
using LineState = std::array<PortState, 2>;

struct LineInstance : DeviceInstance {
    // Initial conditions.
    double v1 = 0;
    double i1 = 0;
    double v2 = 0;
    double i2 = 0;

    std::array<int, 2> branches{};  // the equations of the port currents

    Branch port(int index) const { return index == 0 ? portOf(*this) : secondPortOf(*this); }

    ErrorCode prepareBranches(SimCircuit& ckt);

    LineState stateIn(std::span<const double> solution) const;

    // The state from which a transient starts, to be asked when time 0 is accepted: the initial conditions if the
    // run uses them, else the operating point.
    LineState startState(const SimCircuit& ckt) const;
};

// The waves v + z0 i that enter the line at its two ports at one time, or a fixed multiple of them.
struct Waves {
    double time = 0;
    std::array<double, 2> at{};
};

inline Waves wavesOf(double time, const LineState& state, double z0, double factor = 1) {
    const auto wave = [&](PortState port) { return (port.voltage + z0 * port.current) * factor; };
    return {time, {wave(state[0]), wave(state[1])}};
}

// Tells a corner from a smooth curve: the slopes before and after it differ by rel times the steeper one, plus abs.
struct CornerTest {
    double rel = 1;
    double abs = 1;

    // Takes three points, oldest first. Where there is no oldest one the middle one stands in, for a slope of 0.
    bool findsCorner(const std::array<Waves, 3>& waves, int port) const;
    bool findsCorner(const std::array<Waves, 3>& waves) const { return findsCorner(waves, 0) || findsCorner(waves, 1); }
};

// Makes a breakpoint of the time at which a corner reaches the far port, unless the run has passed that already.
ErrorCode postArrival(SimCircuit& ckt, double time);

inline constexpr std::array<std::string_view, 4> lineTerminalNames{"P1+", "P1-", "P2+", "P2-"};

// Runs of rows that both instance tables have.
namespace line_rows {

using enum ParamFlags;

// Takes v1, i1, v2 and i2, or as many of them as are given.
ErrorCode setIc(LineInstance& line, const std::vector<double>& values);

constexpr std::array<ParamInfo, 5> initialConditions(int firstId) {
    return {
        field<&LineInstance::v1>("v1", firstId, SetAsk | Unlisted),
        field<&LineInstance::v2>("v2", firstId + 2, SetAsk | Unlisted),
        field<&LineInstance::i1>("i1", firstId + 1, SetAsk | Unlisted),
        field<&LineInstance::i2>("i2", firstId + 3, SetAsk | Unlisted),
        ruled<setIc>("ic", firstId + 4, Set),
    };
}

constexpr std::array<ParamInfo, 4> nodes(int firstId) {
    return {
        terminalNode<0>("pos_node1", firstId, Ask | Unlisted),
        terminalNode<1>("neg_node1", firstId + 1, Ask | Unlisted),
        terminalNode<2>("pos_node2", firstId + 2, Ask | Unlisted),
        terminalNode<3>("neg_node2", firstId + 3, Ask | Unlisted),
    };
}

// The tolerances of a corner test. They are not flagged as settable, yet a card can give them.
template <auto Test>
constexpr std::array<ParamInfo, 2> cornerTolerances(int firstId) {
    std::array tolerances{
        field<Test, &CornerTest::rel>("rel", firstId, SetAsk),
        field<Test, &CornerTest::abs>("abs", firstId + 1, SetAsk),
    };
    for (ParamInfo& row : tolerances) row.flags &= ~Set;
    return tolerances;
}

}  // namespace line_rows

}  // namespace zarel
