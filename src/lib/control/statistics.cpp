/*
 * Reads values out of the engine by keyword: a ParamInfo row is looked up in an analysis's table,
 * and CKTgetJobParam is asked for the row's id. The statistics are the parameters of the options
 * analysis, asked of the current task itself, while the transient span comes from a job found in
 * that task. A value that cannot be had becomes an empty optional.
 */
#include "control/statistics.h"

#include "control/engine_link.h"
#include "control/parameters.h"

namespace zarel {
namespace {

ParamTable statisticsTable() {
    return simulator().analyses[optionsAnalysis]->params;
}

std::optional<ShellVariable> askStatistic(const EngineCircuit& engine, const ParamInfo& row) {
    const std::optional<ParamValue> value = simulator().CKTgetJobParam(*engine.ckt, *engine.currentTask, row.id);
    if (!value) printErr("if_getstat: Internal Error: can't get %s\n", row.keyword);
    return value ? parmtovar(*value, row) : std::nullopt;
}

// A real parameter of a job, by its keyword.
std::optional<double> if_askanalysis(const SimCircuit& ckt, const AnalysisJob& job, std::string_view keyword) {
    const ParamInfo* row = findParam(simulator().analyses[job.type]->params, keyword);
    const std::optional<ParamValue> value = row ? simulator().CKTgetJobParam(ckt, job, row->id) : std::nullopt;
    // The type test guards the std::get below, which would throw for a value that is not a double.
    if (!value || !std::holds_alternative<double>(*value)) return std::nullopt;
    return std::get<double>(*value);
}

}  // namespace

bool isStatistic(std::string_view keyword) {
    return findParam(statisticsTable(), keyword, ParamFlags::Ask) != nullptr;
}

std::optional<ShellVariable> if_getstat(std::string_view keyword) {
    const ParamInfo* row = findParam(statisticsTable(), keyword);
    // Without a current engine the answer is empty and no error is printed.
    return row && currentEngine() ? askStatistic(*currentEngine(), *row) : std::nullopt;
}

std::vector<ShellVariable> if_getstat() {
    std::vector<ShellVariable> statistics;
    for (const ParamInfo& row : statisticsTable()) {
        if (!currentEngine() || !has(row.flags, ParamFlags::Ask)) continue;
        // A statistic that gives no value is left out, and the loop goes on to the others.
        if (auto statistic = askStatistic(*currentEngine(), row)) statistics.push_back(std::move(*statistic));
    }
    return statistics;
}

std::optional<TransientSpan> if_transpan() {
    const EngineCircuit* engine = currentEngine();
    const AnalysisJob* job = engine ? simulator().CKTlookupJob(*engine->currentTask, "Transient Analysis") : nullptr;
    if (!job) return std::nullopt;
    const std::optional<double> start = if_askanalysis(*engine->ckt, *job, "tstart");
    const std::optional<double> stop = if_askanalysis(*engine->ckt, *job, "tstop");
    const std::optional<double> step = if_askanalysis(*engine->ckt, *job, "tstep");
    // All three are needed: a span that lacks one is reported as none.
    if (!start || !stop || !step) return std::nullopt;
    return TransientSpan{.start = *start, .stop = *stop, .step = *step};
}

}  // namespace zarel
