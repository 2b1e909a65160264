#include "engine/operating_point.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/newton.h"
#include "engine/output_plot.h"
#include "engine/passes.h"
#include "util/scope.h"

namespace zarel {
namespace {

// A solution that Newton has reached, with what the devices remember of it, for a failed step to start again from.
struct ReachedPoint {
    double diagonalGmin = 0;  // S
    std::vector<double> solution;
    std::vector<double> state;

    void keep(const SimCircuit& ckt) {
        diagonalGmin = ckt.diagonalGmin;
        solution = ckt.rhsPrev;
        state = ckt.states[0];
    }
    void restore(SimCircuit& ckt) const {
        ckt.rhsPrev = solution;
        ckt.states[0] = state;
    }
};

}  // namespace

// A large conductance on the diagonal makes the circuit nearly linear. It then shrinks by decades down to the floor,
// each solution being the start of the next.
//
// Where the gates of a logic circuit regain their gain, one decade can turn the logic of the whole circuit, and Newton
// carries such a turn through little more than one gate an iteration: a circuit deeper than the iteration limit
// cannot take that decade at once. So a step that fails is taken again from the last solution with half of its
// logarithm, and each step that succeeds lets the next one have twice its logarithm, up to a decade; without a
// failure the steps are the decades. The descent gives up when a step would be a ratio below `finest`, and leaves the
// last failed iterate, as a single failed decade does.
void descendGmin(SimCircuit& ckt, Mode kind, const GminDescent& descent) {
    constexpr double decade = 10;
    constexpr double finest = 1.01;
    const ScopedValue extraConductance(ckt.diagonalGmin, ckt.gmin);
    const ScopedValue anchor(ckt.gminAnchor, descent.anchor);
    for (int step = 0; step < ckt.gminsteps; ++step) ckt.diagonalGmin *= decade;

    // The last step ends on the floor, unless it would pass it by less than the finest ratio.
    const auto stepFrom = [&](double from, double ratio) {
        return from / ratio > descent.floor / finest ? from / ratio : descent.floor;
    };
    ReachedPoint reached;
    double ratio = decade;
    for (bool first = true;; first = false) {
        if (NUMnewton(ckt, descent.limit > 0 ? descent.limit : ckt.itl1) == Ok) {
            ckt.enterMode(kind | Mode::Float);
            if (descent.reports) report(Severity::Note, "One successful Gmin step");
            if (ckt.diagonalGmin <= descent.floor * finest) return;
            reached.keep(ckt);
            ratio = std::min(ratio * ratio, decade);
            ckt.diagonalGmin = stepFrom(reached.diagonalGmin, ratio);
            continue;
        }
        ratio = std::sqrt(ratio);
        if (first || ratio < finest) {
            if (descent.reports) report(Severity::Warning, "Gmin step failed");
            return;
        }
        reached.restore(ckt);
        ckt.diagonalGmin = stepFrom(reached.diagonalGmin, ratio);
    }
}

namespace {

ErrorCode stepGmin(SimCircuit& ckt, Mode kind) {
    ckt.enterMode(kind | Mode::InitJunctions);
    report(Severity::Note, "starting Gmin stepping");
    descendGmin(ckt, kind, {.floor = ckt.gmin});
    if (const ErrorCode error = NUMnewton(ckt, ckt.itl1)) {
        report(Severity::Warning, "Gmin stepping failed");
        return error;
    }
    report(Severity::Note, "Gmin stepping completed");
    return Ok;
}

// Raises all independent sources from 0 to their full values.
ErrorCode stepSources(SimCircuit& ckt, Mode kind) {
    ckt.enterMode(kind | Mode::InitJunctions);
    report(Severity::Note, "starting source stepping");
    const ScopedValue factor(ckt.sourceFactor, 0);
    for (int step = 0; step <= ckt.srcsteps; ++step) {
        ckt.sourceFactor = static_cast<double>(step) / ckt.srcsteps;
        const ErrorCode error = NUMnewton(ckt, ckt.itl1);
        ckt.enterMode(kind | Mode::Float);
        if (error) {
            ckt.analysisState = AnalysisState::Interrupted;
            report(Severity::Warning, "source stepping failed");
            return error;
        }
        report(Severity::Note, "One successful source step");
    }
    report(Severity::Note, "Source stepping completed");
    return Ok;
}

}  // namespace

ErrorCode CKTsolveOp(SimCircuit& ckt, Mode kind) {
    ckt.enterMode(kind | Mode::InitJunctions);
    const bool stepsGmin = ckt.gminsteps > 1;
    const bool stepsSources = ckt.srcsteps > 1;

    // A start from initial conditions solves nothing, so there is nothing for the aids to help with.
    if (startsFromIc(ckt.mode) || !(stepsGmin || stepsSources)) return NUMnewton(ckt, ckt.itl1);

    ErrorCode error = ckt.noopiter ? IterationLimit : NUMnewton(ckt, ckt.itl1);
    if (error && stepsGmin) error = stepGmin(ckt, kind);
    if (error && stepsSources) error = stepSources(ckt, kind);
    return error;
}

ErrorCode linearise(SimCircuit& ckt) {
    if (const ErrorCode error = CKTsolveOp(ckt, Mode::DcOp)) return error;
    ckt.enterMode(Mode::DcOp | Mode::SmallSignal);
    return CKTstamp(ckt);
}

ErrorCode lineariseAndKeep(SimCircuit& ckt, std::string_view plotName) {
    if (const ErrorCode error = linearise(ckt)) return error;
    if (!ckt.keepopinfo) return Ok;
    OutputPlot plot;
    if (const ErrorCode error = plot.open(ckt, plotName, "", CKToutputNames(ckt), ValueKind::Real)) return error;
    if (const ErrorCode error = CKTsendReal(ckt, 0, plot)) return error;
    return plot.close();
}

}  // namespace zarel
