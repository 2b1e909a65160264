// DC transfer curves: the operating point over a sweep of one independent source, or of two in nested loops.
#include <cstdint>
#include <limits>

#include "engine/analyses/analyses.h"
#include "engine/newton.h"
#include "engine/operating_point.h"
#include "engine/param_rows.h"
#include "engine/source.h"

namespace zarel {
namespace {

struct SweepLevel {
    Param<Uid> name;
    double start = 0;
    double stop = 0;
    double step = 0;

    // The run.
    int count = 1;
    double value = 0;
    SourceInstance* source = nullptr;  // only while its own dc value is put aside
    Param<double> ownDc;

    // Values are computed rather than added up, so that rounding does not build up.
    void moveTo(std::int64_t index) {
        value = start + static_cast<double>(index) * step;
        if (source) source->dc.set(value);
    }
};

struct DcSweepJob : AnalysisJob {
    SweepLevel inner;
    SweepLevel outer;  // in use when it has a name
    std::int64_t pointsDone = 0;

    std::vector<SweepLevel*> levels() {
        if (outer.name.given) return {&inner, &outer};
        return {&inner};
    }
};

using enum ParamFlags;

constexpr std::array params{
    field<&DcSweepJob::inner, &SweepLevel::start>("start1", 1, Set, "starting voltage/current"),
    field<&DcSweepJob::inner, &SweepLevel::stop>("stop1", 2, Set, "ending voltage/current"),
    field<&DcSweepJob::inner, &SweepLevel::step>("step1", 3, Set, "voltage/current step"),
    field<&DcSweepJob::outer, &SweepLevel::start>("start2", 6, Set, "starting voltage/current"),
    field<&DcSweepJob::outer, &SweepLevel::stop>("stop2", 7, Set, "ending voltage/current"),
    field<&DcSweepJob::outer, &SweepLevel::step>("step2", 8, Set, "voltage/current step"),
    field<&DcSweepJob::inner, &SweepLevel::name>("name1", 4, Set, "name of source to step"),
    field<&DcSweepJob::outer, &SweepLevel::name>("name2", 9, Set, "name of source to step"),
    inert<int>("type1", 5, Set, "type of source to step"),
    inert<int>("type2", 10, Set, "type of source to step"),
};

// The number of a level's values; none when it would never reach its stop.
std::optional<int> countValues(const SweepLevel& level) {
    if (level.start == level.stop) return 1;
    constexpr double slack = 1e-6;  // of a step; keeps the last value when the division falls just short of it
    const double lastIndex = std::floor((level.stop - level.start) / level.step + slack);
    if (level.step == 0 || !(lastIndex < std::numeric_limits<int>::max())) return std::nullopt;
    return lastIndex < 0 ? 0 : static_cast<int>(lastIndex) + 1;
}

ErrorCode takeSource(const SimCircuit& ckt, SweepLevel& level) {
    level.source = findSource(ckt, level.name);
    if (!level.source) {
        report(Severity::Fatal, "DCtrCurv: source %s not in circuit", level.name.value);
        return NoDevice;
    }
    level.ownDc = level.source->dc;
    level.moveTo(0);
    return Ok;
}

ErrorCode start(SimCircuit& ckt, DcSweepJob& job) {
    for (SweepLevel* level : job.levels()) {
        if (const ErrorCode error = takeSource(ckt, *level)) return error;
        const std::optional<int> count = countValues(*level);
        if (!count) return BadValue;
        level->count = *count;
    }
    job.pointsDone = 0;

    // The devices predict each point from the last two, as if the inner source's value were the time.
    ckt.keepStates(3);
    ckt.time = 0;
    ckt.order = 1;
    ckt.delta = job.inner.step;
    ckt.stepHistory.fill(ckt.delta);
    return job.plot.open(ckt, job.name, "sweep", CKToutputNames(ckt), ValueKind::Real);
}

ErrorCode doPoint(SimCircuit& ckt, DcSweepJob& job) {
    const std::int64_t innerIndex = job.pointsDone % job.inner.count;
    job.outer.moveTo(job.pointsDone / job.inner.count);
    job.inner.moveTo(innerIndex);

    const bool startsCurve = innerIndex == 0;
    ckt.enterMode(Mode::DcSweep | (startsCurve ? Mode::InitJunctions : Mode::Predict));
    ckt.rotateStates();
    if (NUMnewton(ckt, ckt.itl2) != Ok) {
        if (const ErrorCode error = CKTsolveOp(ckt, Mode::DcSweep)) return error;
    }
    if (startsCurve) ckt.states[1] = ckt.states[0];

    ckt.time = job.inner.value;
    ++job.pointsDone;
    return CKTsendReal(ckt, job.inner.value, job.plot);
}

ErrorCode DCtrCurv(SimCircuit& ckt, bool restart) {
    auto& job = currentJobOf<DcSweepJob>(ckt);
    if (const ErrorCode error = restart ? start(ckt, job) : Ok) return error;
    while (job.pointsDone < std::int64_t{job.inner.count} * job.outer.count) {
        if (const ErrorCode error = doPoint(ckt, job)) return error;
        if (frontEnd().OUTcheckPause()) return Pause;
    }
    return Ok;
}

// The outer level comes first: should both sweep one source, only the inner has seen its own value.
void restoreSources(SimCircuit& ckt) {
    auto& job = currentJobOf<DcSweepJob>(ckt);
    for (SweepLevel* level : {&job.outer, &job.inner}) {
        if (level->source) level->source->dc = level->ownDc;
        level->source = nullptr;
    }
}

std::string describeSweepPoint(const SimCircuit& ckt) {
    std::string text;
    for (const SweepLevel* level : currentJobOf<DcSweepJob>(ckt).levels()) {
        text += txt_format(" %s = %g: ", level->name.value, level->value);
    }
    return text;
}

}  // namespace

constinit const AnalysisType dcType{
    .name = "DC",
    .description = "D.C. Transfer curve analysis",
    .params = params,
    .newJob = newJobOf<DcSweepJob>,
    .run = DCtrCurv,
    .finish = restoreSources,
    .describePoint = describeSweepPoint,
};

}  // namespace zarel
