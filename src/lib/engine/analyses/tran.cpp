// The transient analysis: the circuit's response from time 0 on, with a step that follows the truncation error.
//
// The run alternates between finding the next point and accepting it. All that it needs between two points is in the
// circuit and the job, so it can pause there.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/analyses/analyses.h"
#include "engine/breakpoints.h"
#include "engine/error_text.h"
#include "engine/integration.h"
#include "engine/newton.h"
#include "engine/operating_point.h"
#include "engine/param_rows.h"
#include "engine/passes.h"
#include "engine/stopwatch.h"
#include "engine/task.h"
#include "util/scope.h"

namespace zarel {
namespace {

// Times are in seconds.
struct TranJob : AnalysisJob {
    double tstart = 0;  // earlier points are not delivered
    double tstop = 0;
    double tstep = 0;  // the print step; it only sizes the first step
    double tmax = 0;   // the largest step; 0 leaves it to the run
    bool uic = false;

    // The run.
    bool firstStep = true;             // no point after time 0 has been accepted yet
    bool keepsTimes = false;           // lossy lines need the times of all accepted points
    double stepBeforeBreak = 0;        // the step that the last breakpoint cut short
    std::vector<double> lastSolution;  // the node voltages of the last point accepted
    std::optional<double> failedAt;    // the time of the last failed try that no accepted point has reached
    bool tiedLast = false;             // the last try converged only by Gmin stepping
};

using enum ParamFlags;

constexpr std::array params{
    field<&TranJob::tstart>("tstart", 1, SetAsk, "starting time"),
    field<&TranJob::tstop>("tstop", 2, SetAsk, "ending time"),
    field<&TranJob::tstep>("tstep", 3, SetAsk, "time step"),
    field<&TranJob::tmax>("tmax", 4, SetAsk, "maximum time step"),
    field<&TranJob::uic>("uic", 5, SetAsk, "use initial conditions"),
};

constexpr double fewestSteps = 50;         // of a run without tmax
constexpr double smallestStep = 1e-9;      // delmin, in largest steps
constexpr double breakResolution = 5e-5;   // the default of minBreak, in largest steps
constexpr double cautiousShare = 10;       // divides a step where nothing is known of what follows
constexpr double newtonFailureCut = 8;     // divides a step whose iteration has failed
constexpr double largestGrowth = 2;        // from one step to the next
constexpr double acceptableShrink = 0.9;   // a point stands if its error allows this much of the step taken
constexpr double worthwhileGrowth = 1.05;  // what order 2 must allow to be preferred

ErrorCode TRANprepare(SimCircuit& ckt) {
    const auto& job = currentJobOf<TranJob>(ckt);
    const double tmax = job.tmax != 0 ? job.tmax : (job.tstop - job.tstart) / fewestSteps;
    if (!(job.tstop > 0 && tmax > 0 && std::isfinite(job.tstop))) return BadValue;
    ckt.tstart = job.tstart;
    ckt.tstop = job.tstop;
    ckt.tstep = job.tstep;
    ckt.tmax = tmax;

    // No step is longer than the run. A tmax far beyond that must not make the whole run count as one instant.
    const double largestStep = std::min(tmax, job.tstop);
    ckt.delmin = smallestStep * largestStep;
    ckt.minBreak = ckt.minbreak > 0 ? ckt.minbreak : breakResolution * largestStep;
    ckt.mode = job.uic ? Mode::UseIc : Mode::None;
    return Ok;
}

// Opens the plot and finds the point at time 0.
ErrorCode start(SimCircuit& ckt, TranJob& job) {
    job.firstStep = true;
    job.failedAt.reset();
    job.tiedLast = false;
    job.keepsTimes = hasModelsOf(ckt, "LTRA");
    job.stepBeforeBreak = ckt.tstop / fewestSteps;
    ckt.acceptedTimes.clear();
    ckt.breakTimes = {0, ckt.tstop};
    ckt.time = 0;
    ckt.delta = 0;
    ckt.atBreak = true;
    if (const ErrorCode error = job.plot.open(ckt, job.name, "time", CKToutputNames(ckt), ValueKind::Real))
        return error;

    // The truncation error of order k needs k + 2 points, and the first time step fills in a past for order 2.
    ckt.keepStates(std::max(ckt.maxOrder, 2) + 2);
    if (const ErrorCode error = CKTsolveOp(ckt, Mode::TranOp)) return error;
    ++ckt.stats.tranpoints;
    // The operating point has chosen its pivots on values without the charges, and in its fix phase on gates that
    // often hold little more than gmin on their diagonals. The transient's values call for an order of their own.
    MATrenewPatchedOrder(*ckt.matrix);

    ckt.order = 1;
    ckt.stepHistory.fill(ckt.tmax);
    ckt.delta = std::min(ckt.tstop / fewestSteps, ckt.tstep) / cautiousShare;
    ckt.integCoef = {};
    ckt.states[1] = ckt.states[0];
    ckt.enterMode(Mode::Tran | Mode::InitTran);
    return Ok;
}

ErrorCode CKTcommitPoint(SimCircuit& ckt) {
    return callDevices(ckt, &DeviceType::acceptPoint);
}

ErrorCode acceptPoint(SimCircuit& ckt, TranJob& job) {
    if (job.keepsTimes) ckt.acceptedTimes.push_back(ckt.time);
    const ErrorCode error = CKTcommitPoint(ckt);
    if (firstBreak(ckt) < ckt.time) CKTdropBreak(ckt);
    ckt.atBreak = false;
    ++ckt.stats.accept;
    ckt.stats.iterAtPointStart = ckt.stats.totiter;
    if (job.failedAt && ckt.time >= *job.failedAt) job.failedAt.reset();
    if (error) return error;
    return ckt.time >= ckt.tstart ? CKTsendReal(ckt, ckt.time, job.plot) : Ok;
}

// Fits the proposed step to the breakpoints, and answers the time that it leads to.
double planStep(SimCircuit& ckt, TranJob& job) {
    ckt.delta = std::min(ckt.delta, ckt.tmax);
    const double nextBreak = firstBreak(ckt);

    // Leaving a breakpoint: the past says nothing about the slopes ahead.
    if (nextBreak - ckt.time <= ckt.delmin) {
        ckt.order = 1;
        const double room = std::min(job.stepBeforeBreak, secondBreak(ckt) - nextBreak);
        ckt.delta = std::min(ckt.delta, (1 / cautiousShare) * room);
        if (job.firstStep) ckt.delta /= cautiousShare;
        ckt.delta = std::max(ckt.delta, 2 * ckt.delmin);
        return ckt.time + ckt.delta;
    }
    if (ckt.time + ckt.delta < nextBreak - ckt.delmin) return ckt.time + ckt.delta;

    // Landing on one, exactly: the devices recognise their corners by the time.
    job.stepBeforeBreak = ckt.delta;
    ckt.delta = nextBreak - ckt.time;
    ckt.atBreak = true;
    return nextBreak;
}

// The step that the truncation error of the new point allows.
double CKTproposeStep(SimCircuit& ckt) {
    double step = std::numeric_limits<double>::infinity();
    callDevices(ckt, &DeviceType::truncError, step);
    return std::min(largestGrowth * ckt.delta, step);
}

// Whether a converged point is accurate enough. Either way `delta` becomes the step to try next.
bool passesErrorTest(SimCircuit& ckt) {
    double proposal = CKTproposeStep(ckt);
    const bool passes = proposal > acceptableShrink * ckt.delta;
    if (passes && ckt.order == 1 && ckt.maxOrder >= 2) {
        ckt.order = 2;
        proposal = CKTproposeStep(ckt);
        if (proposal <= worthwhileGrowth * ckt.delta) ckt.order = 1;
    }
    ckt.delta = proposal;
    return passes;
}

// How often a failed iteration could cut the step before it reaches the smallest step.
int cutsLeft(const SimCircuit& ckt) {
    return static_cast<int>(std::ceil(std::log(ckt.delta / ckt.delmin) / std::log(newtonFailureCut)));
}

// Whether an iteration ended only for want of iterations, with a finite iterate that it could go on from.
bool stoppedAtLimit(const SimCircuit& ckt, ErrorCode code) {
    return code == IterationLimit && std::ranges::all_of(ckt.rhs, [](double x) { return std::isfinite(x); });
}

// Solves the circuit at `time` by Gmin stepping, with the conductances tying each node to its voltage at the last
// point.
//
// A node that has lost all its capacitance cannot wait for its channels: what the charges of the transistors at it
// move must flow through them at once, and with its channels below threshold that can take a jump of volts against
// their exponential currents, at any step; Newton then overshoots and walks back, or wanders, and every shorter step
// meets the same jump. Tied to the last point, the circuit is near its solution; as the conductances fall, such a node
// moves by degrees to where its channels carry the current, the rest held by their own conductances and capacitances.
// The descent ends at gmin times reltol, far below the gmin that every junction of a device already puts on its
// nodes, so that the solve without the ties starts from next to its solution. `limit` bounds each of its steps.
ErrorCode stepGminAtPoint(SimCircuit& ckt, const TranJob& job, int limit) {
    ckt.enterMode(Mode::Tran | Mode::Predict);
    descendGmin(ckt, Mode::Tran,
                {.anchor = job.lastSolution, .floor = ckt.gmin * ckt.reltol, .reports = false, .limit = limit});
    return NUMnewton(ckt, ckt.itl4);
}

// Solves the circuit at `time`, and tells whether the point stands. If not, `delta` becomes a shorter step.
//
// An iteration may run out of iterations on its way to the solution. Where that is because the step was too long,
// a shorter one from a new prediction serves, and so a first failure cuts the step. But a node that has lost all its
// capacitance, as one between two transistors whose channels are both depleted, has to follow its conductances at
// once, whatever the step: a jump of a volt against an exponential current takes Newton dozens of iterations, a
// thermal voltage or so each, and every shorter step would start it again from the same prediction. So an iteration
// that runs out on its way after a cut goes on from where it stopped, at this step, for as many rounds as further
// cuts would have taken to reach the smallest step, and one that still fails after a cut is taken by Gmin stepping.
//
// The cut can also end the step just short of such a jump: the shorter step converges, and the next one, reaching
// past the instant where the node's solution leaves it, fails again, closer to that instant each time, as long as
// points are found short of it. So a try that fails short of a time where an earlier try failed, with no point
// accepted there since, counts as a try after a cut: the cut before it did not take the trouble away. It may also be
// a step that is still too long, which a cut serves, and where the descent meets a fold of the tied solutions that
// none of its finer steps passes; so there each step of the descent has only the point's own limit, itl4.
//
// A point that only Gmin stepping could reach shows that the iteration from a prediction does not reach this
// circuit's solutions, whatever the step: a node without capacitance whose channels are all off has nothing to hold
// it but gmin, and the first iterate that turns one of them on throws it back past the voltage where they turn off.
// The next point meets the same node; a cut would only start the same iteration again at a shorter step, and the
// run would creep on at the step from which the descent can still find the point. So the try after such a point
// counts as a try after a cut too.
//
// The first point of a run from initial conditions has no better start to go back to: every shorter step begins
// again at the initial conditions, where each source steps at once from the node values to its own, and the nodes
// without capacitance, and those that capacitances divide from a supply, make the same jumps of volts at any step.
// Newton must take the circuit from there to a solution through limited steps, as an operating point does, and its
// iterates wander on the way; so there it goes on from its first failure, wandering or not.
//
// `afterFailure` tells that the last try of this point failed to converge, and becomes whether this one did.
bool attemptPoint(SimCircuit& ckt, TranJob& job, bool& afterFailure) {
    ckt.enterMode(Mode::Tran | (job.firstStep ? Mode::InitTran : Mode::Predict));
    const std::vector<double> operatingPoint = job.firstStep ? ckt.rhsPrev : std::vector<double>();
    ckt.leavesInitialConditions = job.firstStep && has(ckt.mode, Mode::UseIc);
    ErrorCode code = NUMnewton(ckt, ckt.itl4);
    ++ckt.stats.tranpoints;
    const bool retries =
        !job.firstStep && (afterFailure || job.tiedLast || (job.failedAt && ckt.time <= *job.failedAt));
    const auto goesOn = [&] {
        return ckt.leavesInitialConditions ? stoppedAtLimit(ckt, code) : retries && ckt.onItsWay;
    };
    for (int rounds = cutsLeft(ckt); code != Ok && goesOn() && rounds > 0; --rounds) {
        ckt.rhs.swap(ckt.rhsPrev);
        code = NUMnewton(ckt, ckt.itl4);
    }
    ckt.leavesInitialConditions = false;
    const bool ties = code != Ok && retries && ckt.gminsteps > 1;
    if (ties) code = stepGminAtPoint(ckt, job, afterFailure ? ckt.itl1 : ckt.itl4);
    const bool converged = code == Ok;
    afterFailure = !converged;
    job.tiedLast = converged && ties;

    // The circuit is taken to have been at rest before time 0.
    if (job.firstStep) ckt.states[3] = ckt.states[2] = ckt.states[1];

    if (!converged) {
        job.failedAt = ckt.time;
        // The first step takes its starting charges from the iterate that it begins with.
        if (job.firstStep) ckt.rhsPrev = operatingPoint;
        ckt.delta /= newtonFailureCut;
        ckt.order = 1;
        return false;
    }
    if (!job.firstStep) return passesErrorTest(ckt);
    job.firstStep = false;
    return true;
}

ErrorCode findNextPoint(SimCircuit& ckt, TranJob& job) {
    const double lastTime = ckt.time;
    ckt.time = planStep(ckt, job);
    std::shift_right(ckt.stepHistory.begin(), ckt.stepHistory.end(), 1);
    ckt.rotateStates();

    bool afterFailure = false;
    job.lastSolution.assign(ckt.rhsPrev.begin(), ckt.rhsPrev.end());
    while (true) {
        const double tried = ckt.stepHistory[0] = ckt.delta;
        if (const ErrorCode error = NUMcoefficients(ckt)) {
            return failWith(error, error == BadOrder ? "Illegal integration order" : "Unknown integration method");
        }
        if (attemptPoint(ckt, job, afterFailure)) return Ok;

        ++ckt.stats.rejected;
        ckt.time = lastTime;
        if (ckt.delta <= ckt.delmin && tried <= ckt.delmin) {
            return failWith(TimestepTooSmall, *CKTfailureText(ckt, "Timestep too small"));
        }
        ckt.delta = std::max(ckt.delta, ckt.delmin);
        ckt.time = lastTime + ckt.delta;
    }
}

// Accepts points and finds the next ones until the run ends or pauses. A resumed run has no point to accept yet.
ErrorCode stepToTheEnd(SimCircuit& ckt, TranJob& job, bool hasPoint) {
    if (const ErrorCode error = hasPoint ? Ok : findNextPoint(ckt, job)) return error;
    while (true) {
        if (const ErrorCode error = acceptPoint(ckt, job)) return error;
        if (ckt.tstop - ckt.time < ckt.minBreak) return Ok;
        if (frontEnd().OUTcheckPause()) return Pause;
        if (const ErrorCode error = findNextPoint(ckt, job)) return error;
    }
}

ErrorCode TRANrun(SimCircuit& ckt, bool restart) {
    auto& job = currentJobOf<TranJob>(ckt);
    RunStatistics& stats = ckt.stats;
    const Stopwatch stopwatch(stats.trantime);
    const ScopeExit countShare([&stats, before = stats] {
        stats.traniter += stats.totiter - before.totiter;
        stats.tranlutime += stats.lutime - before.lutime;
        stats.transolvetime += stats.solvetime - before.solvetime;
    });

    if (const ErrorCode error = restart ? start(ckt, job) : Ok) return error;
    const ErrorCode error = stepToTheEnd(ckt, job, restart);
    ckt.analysisState = error ? AnalysisState::Interrupted : AnalysisState::Settled;
    return error;
}

std::string describeTimePoint(const SimCircuit& ckt) {
    return ckt.time == 0 ? "initial timepoint: " : txt_format("time = %g, timestep = %g: ", ckt.time, ckt.delta);
}

}  // namespace

constinit const AnalysisType tranType{
    .name = "TRAN",
    .description = "Transient analysis",
    .params = params,
    .newJob = newJobOf<TranJob>,
    .prepare = TRANprepare,
    .run = TRANrun,
    .describePoint = describeTimePoint,
};

}  // namespace zarel
