// The analysis interface. A kind of analysis is one static AnalysisType; a request to run it is a job, whose record
// extends AnalysisJob with the kind's parameters and with all that a paused run needs to go on.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/circuit.h"
#include "engine/output_plot.h"

namespace zarel {

struct AnalysisJob : ParamOwner {
    int type = 0;  // index into the analysis table
    Uid name;
    OutputPlot plot;  // doAnalyses closes it when the run ends, however it ends; a pause leaves it open
};

// The operations work on the circuit's currentJob. Their slots may be empty.
struct AnalysisType {
    std::string_view name;
    std::string_view description;
    ParamTable params;
    std::shared_ptr<AnalysisJob> (*newJob)();

    // Before the run, and again before a paused run goes on.
    ErrorCode (*prepare)(SimCircuit& ckt);

    // Without `restart` it goes on from where it answered Pause.
    ErrorCode (*run)(SimCircuit& ckt, bool restart);

    // Undoes what the run did to the circuit, once it has completed, failed or been abandoned in a pause.
    void (*finish)(SimCircuit& ckt);

    // The time, frequency or sweep values at which the run stands, for a failure text.
    std::string (*describePoint)(const SimCircuit& ckt);
};

using AnalysisTable = std::span<const AnalysisType* const>;

// The kinds, in the order in which the jobs of a task run.
AnalysisTable analysisTable();

// The index of "options" in that table.
inline constexpr int optionsAnalysis = 0;

inline const AnalysisType& typeOf(const AnalysisJob& job) {
    return *analysisTable()[job.type];
}

// The newJob slot of the kind whose job record this is.
template <class Job>
std::shared_ptr<AnalysisJob> newJobOf() {
    return std::make_shared<Job>();
}

// The whole record of the current job, whose kind the caller knows.
template <class Job>
Job& currentJobOf(const SimCircuit& ckt) {
    return static_cast<Job&>(*ckt.currentJob);
}

}  // namespace zarel
