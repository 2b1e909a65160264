// The circuit record: one circuit's devices and nodes, its matrix and vectors, and the state of its run.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/device.h"
#include "engine/mode.h"
#include "engine/options.h"
#include "sparse/matrix.h"

namespace zarel {

struct AnalysisJob;
struct SimTask;

enum class NodeKind { Voltage = 3, Current = 4 };

// One unknown and its equation: a node voltage or a branch current.
struct CircuitNode : ParamOwner {
    Uid name;
    NodeKind kind = NodeKind::Voltage;
    int number = 0;  // the ground is 0
    Param<double> ic;
    Param<double> nodeset;
};

struct RunStatistics {
    int totiter = 0;           // Newton iterations of all runs
    int traniter = 0;          // those of transient runs
    int iterAtPointStart = 0;  // totiter when the present time point began
    int tranpoints = 0;        // time points tried
    int accept = 0;
    int rejected = 0;

    // Seconds.
    double time = 0;
    double trantime = 0;
    double loadtime = 0;
    double lutime = 0;
    double solvetime = 0;
    double reordertime = 0;
    double tranlutime = 0;
    double transolvetime = 0;
};

// The records by their names. Models of different types may share a name, and so may instances of different models.
struct NameIndex {
    // One node a name, made at the first look-up: the parser finds nodes by their text, so most runs need none.
    mutable std::optional<UidIndex<CircuitNode>> nodes;
    UidIndex<DeviceModel> models;
    UidIndex<DeviceInstance> instances;
};

// What has to be done to the matrix before it is next factored.
struct IterationState {
    bool preorder = true;
    bool reorderReal = true;  // choose new pivots
    bool reorderComplex = true;
};

// A node that is held at a nodeset or an initial condition.
struct ForcedNode {
    int equation;
    double value;
    SparseElement* diagonal;
};

// How a job failed: its code, and the error text that came with it.
struct JobFailure {
    ErrorCode code = Ok;
    std::string text;
};

// Whether the state vectors hold a time point that a run has left behind. Devices answer the currents of their
// charges only then: a transient run that paused or failed, or source stepping that failed.
enum class AnalysisState { Settled = 0, Interrupted = 8 };

// The current job has paused.
struct PausedRun {
    const SimTask* task;
    JobFailure lastFailure;  // among the jobs before it
};

inline constexpr int largestOrder = 7;

struct SimCircuit : SimOptions {
    // Contents.
    std::vector<ModelList> models;  // by device type
    std::deque<CircuitNode> nodes;  // by equation number; a node never moves
    NameIndex byName;
    std::vector<std::shared_ptr<SimTask>> tasks;

    // The linear system. The vectors are indexed by equation number; entry 0 is the ground's.
    MatrixHandle matrix;
    std::vector<double> rhs;       // the right-hand side while loading, then the new solution
    std::vector<double> rhsPrev;   // the iterate that the devices load, and the solution that is delivered
    std::vector<double> irhs;      // the imaginary parts of these two
    std::vector<double> irhsPrev;  //
    IterationState iterState;
    std::vector<int> emptyEquations;  // those that no device has put into the matrix
    std::vector<ForcedNode> nodesets;
    std::vector<ForcedNode> initialConditions;
    std::vector<Complex> complexPoint;  // the solution on its way to the front end
    bool isBuilt = false;
    bool matrixReplaced = false;  // an analysis has put its own matrix here, so the next job needs a new build

    // What devices remember: states[0] of the point being computed, states[1] of the last accepted one, and so on.
    std::vector<std::vector<double>> states;
    int stateCount = 0;  // slots in each

    // The present solve.
    Mode mode = Mode::None;
    AnalysisJob* currentJob = nullptr;  // the one that runs, or ran last
    std::optional<PausedRun> paused;
    AnalysisState analysisState = AnalysisState::Settled;
    double vt = ENGvtNominal;  // thermal voltage at `temp`, V
    double omega = 0;          // rad/s
    double sourceFactor = 1;   // scales the independent sources during source stepping
    double diagonalGmin = 0;   // added to the diagonal during Gmin stepping, S
    int nonConverged = 0;      // objections to the present iterate
    bool onItsWay = false;     // the last Newton iteration ran out of iterations on its way to a solution
    int failedEquation = 0;
    const DeviceInstance* failedInstance = nullptr;
    // The node voltages, by equation, that diagonalGmin ties the nodes to; empty ties them to ground.
    std::span<const double> gminAnchor;

    // The transient run. Times are in seconds.
    double tstart = 0;
    double tstop = 0;
    double tstep = 0;
    double tmax = 0;
    double time = 0;
    double delta = 0;                                // the step being taken
    double delmin = 0;                               // the smallest step
    std::array<double, largestOrder> stepHistory{};  // `delta`, then the accepted steps, newest first
    std::array<double, largestOrder> integCoef{};
    int order = 1;
    std::set<double> breakTimes;
    double minBreak = 0;  // breakpoints closer than this are one
    bool atBreak = false;
    // The first point of a run from initial conditions, whose sources step from the node values to their own at once:
    // its nodes move volts over the step however short it is.
    bool leavesInitialConditions = false;
    std::vector<double> acceptedTimes;  // kept only for lossy lines

    RunStatistics stats;

    int numEquations() const { return static_cast<int>(nodes.size()); }

    // Only a transient run decides on the use of initial conditions; every other change of mode keeps that bit.
    void enterMode(Mode next) { mode = (mode & Mode::UseIc) | next; }

    // Makes the present point the last one. The oldest state vector, as it is, serves for the next point.
    void rotateStates() { std::rotate(states.begin(), states.end() - 1, states.end()); }

    // Makes room for the points that an analysis looks back on: the present one and `depth` - 1 before it. The
    // present point stays as it is.
    void keepStates(int depth) {
        if (std::ssize(states) < depth) states.resize(depth, std::vector<double>(stateCount));
    }

    // Gives the instance its run of state slots.
    void takeStates(DeviceInstance& instance, int count) {
        instance.stateBase = stateCount;
        stateCount += count;
    }

    // An instance's slots at the present point, at the last accepted one and at the one before.
    double* state0(const DeviceInstance& instance) { return states[0].data() + instance.stateBase; }
    double* state1(const DeviceInstance& instance) { return states[1].data() + instance.stateBase; }
    double* state2(const DeviceInstance& instance) { return states[2].data() + instance.stateBase; }

    // A slot and an unknown as a user may ask for them at any time: 0 while there is none.
    double askState(const DeviceInstance& instance, int slot) const {
        return states.empty() ? 0 : states[0][instance.stateBase + slot];
    }
    double askSolution(int equation) const { return equation < std::ssize(rhsPrev) ? rhsPrev[equation] : 0; }

    // Keeps the Newton iteration going, and blames the instance should it never end.
    void markUnconverged(const DeviceInstance& instance) {
        ++nonConverged;
        failedInstance = &instance;
    }

    // Whether two values of a current, or of a voltage, are the same within the tolerances. Not-a-number agrees with
    // nothing.
    //
    // Below the tolerances lies a floor of round-off. A value formed in doubles from the terms t_k is uncertain by a
    // few units of eps S, with S = sum |t_k| and eps = 2^-52, however small the value itself is. Two cases make S
    // large against the value:
    //
    //   - An unknown that its equations balance against large terms. A source's branch current is the sum of every
    //     current at its node, and at a short step h each capacitance there adds (C/h) v to that sum.
    //   - A current that a device's tangent predicts, i + sum g_k dv_k. Each voltage is uncertain by eps V, with V the
    //     size of the node voltages, so each term by eps |g_k| V; the current of a charge, dq/h, is uncertain by
    //     eps |q|/h, which is again eps g V with g = C/h.
    //
    // Each of two iterates that differ by round-off alone is off by about 2 eps S: one unit from forming the value,
    // one from the solution that it was formed from. So they may differ by 4 eps S, and a test that asks for less
    // (reltol |a| + abstol below 4 eps S) can never pass, whatever the step. The caller gives S as `size`.
    bool currentsAgree(double a, double b, double size) const { return agree(a, b, abstol, size); }
    bool voltagesAgree(double a, double b, double size) const { return agree(a, b, vntol, size); }

private:
    bool agree(double a, double b, double absolute, double size) const {
        constexpr double roundoff = 4 * std::numeric_limits<double>::epsilon();
        return std::abs(a - b) <= reltol * std::max(std::abs(a), std::abs(b)) + absolute + roundoff * size;
    }
};

}  // namespace zarel
