// Tasks: a set of options with a list of analysis jobs, and how they are run.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis.h"

namespace zarel {

// A task is also the job of the analysis "options", through which its options are set.
struct SimTask : AnalysisJob {
    Uid taskName;
    SimOptions options;
    std::vector<std::shared_ptr<AnalysisJob>> jobs;  // oldest first
};

// A task belongs to its circuit. It lives until it is deleted or the circuit is freed.
SimTask& newTask(SimCircuit& ckt, Uid name);
void deleteTask(SimCircuit& ckt, SimTask& task);
ErrorCode CKTlookupTask(const SimCircuit& ckt, Uid name);  // always Unsupported

// A new job of the task; for optionsAnalysis, the task itself. The type is an index into the analysis table.
AnalysisJob& CKTaddJob(SimTask& task, int type, Uid name);

// The newest job whose name has this text, or null.
AnalysisJob* CKTlookupJob(const SimTask& task, std::string_view name);

// What the options job answers for an id that cannot be set. Other jobs answer BadParam.
inline constexpr ErrorCode NoSuchOption{-1};

// The options job is asked for the circuit's statistics too, and for the temperatures of its last run.
ErrorCode setAnalysisParm(AnalysisJob& job, int id, const ParamValue& value);
std::optional<ParamValue> CKTgetJobParam(const SimCircuit& ckt, const AnalysisJob& job, int id);

// Builds the circuit anew and runs the task's jobs: by kind, and the newest first within a kind. A failed job does not
// stop the others, and the last failure is the result. Pause stops them at once; a call without `restart` then goes
// on from there. When no job of the task is paused, `restart` makes no difference.
ErrorCode doAnalyses(SimCircuit& ckt, bool restart, SimTask& task);

// Gives up the paused job, if there is one: its plot is closed, and the sources that it swept get their values back.
// A restart does this, and so does deleting the job's task or freeing the circuit.
void abandonPausedJob(SimCircuit& ckt);

// Where the current job stands and what last failed to converge, led by the text. None when no job has run.
std::optional<std::string> CKTfailureText(const SimCircuit& ckt, std::string_view text);

}  // namespace zarel
