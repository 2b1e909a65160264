/*
 * Keeps a circuit's tasks and runs their jobs. doAnalyses copies the task's options into the
 * circuit, then either resumes at the paused job or rebuilds and starts the whole list; runJobs
 * takes the jobs one by one through prepare, run and finish. `ckt.currentJob` and `ckt.paused`
 * carry the state between calls: a pause leaves both set, and the job's plot open, until the run
 * is resumed or abandoned.
 */
#include "engine/task.h"

#include <utility>

#include "engine/error_text.h"
#include "engine/passes.h"
#include "engine/stopwatch.h"

namespace zarel {
namespace {

std::vector<AnalysisJob*> jobsInRunningOrder(const SimTask& task) {
    std::vector<AnalysisJob*> jobs;
    for (auto job = task.jobs.rbegin(); job != task.jobs.rend(); ++job) jobs.push_back(job->get());
    // The list was reversed first and the sort is stable, so newer jobs stay ahead within a type.
    // Jobs added as A (type 2), B (type 1), C (type 2) run as B, C, A.
    std::stable_sort(jobs.begin(), jobs.end(), [](const auto* a, const auto* b) { return a->type < b->type; });
    return jobs;
}

ErrorCode rebuild(SimCircuit& ckt) {
    ckt.time = 0;
    ckt.delta = 0;
    ckt.analysisState = AnalysisState::Settled;
    CKTunbuild(ckt);
    if (const ErrorCode error = CKTbuild(ckt)) return error;
    return CKTupdateTemps(ckt);
}

// Ends the current job's run. An error tells that its results have not all arrived.
ErrorCode finishJob(SimCircuit& ckt) {
    if (const auto finish = typeOf(*ckt.currentJob).finish) finish(ckt);
    return ckt.currentJob->plot.close();
}

ErrorCode advanceJob(SimCircuit& ckt, bool restart) {
    const AnalysisType& type = typeOf(*ckt.currentJob);
    if (const ErrorCode error = type.prepare ? type.prepare(ckt) : Ok) return error;
    // A resumed job is prepared again, but its initial conditions are not applied a second time.
    if (restart) CKTapplyIc(ckt);
    return type.run(ckt, restart);
}

ErrorCode runJob(SimCircuit& ckt, AnalysisJob& job, bool restart) {
    ckt.currentJob = &job;
    const ErrorCode error = advanceJob(ckt, restart);
    // A paused job is not finished, since its plot must still take the rest of the results.
    if (error == Pause) return Pause;
    const ErrorCode closeError = finishJob(ckt);
    // A failed job is finished too, and its own error outranks one from closing the plot.
    return error ? error : closeError;
}

// Runs the jobs; the first of them goes on from its pause unless `restart` is set.
ErrorCode runJobs(SimCircuit& ckt, const SimTask& task, std::span<AnalysisJob* const> jobs, bool restart,
                  JobFailure lastFailure) {
    for (AnalysisJob* job : jobs) {
        if (ckt.matrixReplaced) {
            // Unlike a failed job, a failed rebuild ends the whole run, as the remaining jobs need
            // the circuit too.
            if (const ErrorCode error = rebuild(ckt)) return error;
            restart = true;
        }
        // Only the first job can resume; the exchange makes each later one start afresh.
        const ErrorCode error = runJob(ckt, *job, std::exchange(restart, true));
        if (error == Pause) {
            // The failure so far is stored with the pause, so that the resumed run can still
            // report it.
            ckt.paused = {&task, std::move(lastFailure)};
            return Pause;
        }
        if (error) lastFailure = {error, takeErrorText()};
    }
    return failWith(lastFailure.code, std::move(lastFailure.text));
}

std::string describeCulprit(const SimCircuit& ckt) {
    // Equation 0 is ground and so means that no node was recorded. A recorded node takes
    // precedence over an instance.
    if (ckt.failedEquation != 0)
        return txt_format("trouble with node \"%s\"\n", CKTequationName(ckt, ckt.failedEquation));
    if (const DeviceInstance* instance = ckt.failedInstance) {
        return txt_format("trouble with %s-instance %s\n", instance->model->name, instance->name);
    }
    return "cause unrecorded.\n";
}

}  // namespace

SimTask& newTask(SimCircuit& ckt, Uid name) {
    SimTask& task = *ckt.tasks.emplace_back(std::make_shared<SimTask>());
    task.taskName = name;
    return task;
}

void deleteTask(SimCircuit& ckt, SimTask& task) {
    const auto isCurrent = [&](const auto& job) { return job.get() == ckt.currentJob; };
    if (std::any_of(task.jobs.begin(), task.jobs.end(), isCurrent)) {
        // This must come before the pointer is cleared and the task erased, because finishing the
        // job goes through `ckt.currentJob`.
        abandonPausedJob(ckt);
        ckt.currentJob = nullptr;
    }
    std::erase_if(ckt.tasks, [&](const auto& owned) { return owned.get() == &task; });
}

ErrorCode CKTlookupTask(const SimCircuit&, Uid) {
    return Unsupported;
}

AnalysisJob& CKTaddJob(SimTask& task, int type, Uid name) {
    // For the options type no job is created: the task itself gets the type and name, while its
    // `taskName` stays as it was.
    AnalysisJob& job = type == optionsAnalysis ? task : *task.jobs.emplace_back(analysisTable()[type]->newJob());
    job.type = type;
    job.name = name;
    return job;
}

AnalysisJob* CKTlookupJob(const SimTask& task, std::string_view name) {
    const auto hasName = [&](const auto& job) { return job->name.text() == name; };
    const auto found = std::find_if(task.jobs.rbegin(), task.jobs.rend(), hasName);
    return found == task.jobs.rend() ? nullptr : found->get();
}

ErrorCode setAnalysisParm(AnalysisJob& job, int id, const ParamValue& value) {
    const ErrorCode error = setParam(typeOf(job).params, job, id, value);
    return error == BadParam && job.type == optionsAnalysis ? NoSuchOption : error;
}

std::optional<ParamValue> CKTgetJobParam(const SimCircuit& ckt, const AnalysisJob& job, int id) {
    return askParam(typeOf(job).params, job, id, ckt);
}

ErrorCode doAnalyses(SimCircuit& ckt, bool restart, SimTask& task) {
    const Stopwatch stopwatch(ckt.stats.time);
    // Done before the branch below, so options changed during a pause also reach the resumed run.
    static_cast<SimOptions&>(ckt) = task.options;
    ckt.failedEquation = 0;
    ckt.failedInstance = nullptr;
    takeErrorText();  // whatever is left there belongs to an earlier operation

    const std::vector<AnalysisJob*> jobs = jobsInRunningOrder(task);
    if (!restart && ckt.paused && ckt.paused->task == &task) {
        // The order is worked out anew, so a job added during the pause runs only if it sorts
        // after the paused one.
        const std::span remaining(std::find(jobs.begin(), jobs.end(), ckt.currentJob), jobs.end());
        // `ckt.paused` is emptied before the jobs go on, and a further pause fills it again.
        return runJobs(ckt, task, remaining, false, std::exchange(ckt.paused, std::nullopt)->lastFailure);
    }

    abandonPausedJob(ckt);
    if (const ErrorCode error = rebuild(ckt)) return error;
    return runJobs(ckt, task, jobs, true, {});
}

void abandonPausedJob(SimCircuit& ckt) {
    if (!ckt.paused) return;
    ckt.paused.reset();
    // Works on `ckt.currentJob`, which the pause left pointing at this job. An error from closing
    // the plot is dropped.
    finishJob(ckt);
}

std::optional<std::string> CKTfailureText(const SimCircuit& ckt, std::string_view text) {
    if (!ckt.currentJob) return std::nullopt;
    const AnalysisType& type = typeOf(*ckt.currentJob);
    std::string message = text.empty() ? txt_format("%s:  ", type.name) : txt_format("%s:  %s; ", type.name, text);
    if (type.describePoint) message += type.describePoint(ckt);
    return message + describeCulprit(ckt);
}

}  // namespace zarel
