// The lossless line's parameters, its set-up and its type record.
#include "devices/tranline/tranline.h"

#include "devices/common/branch_current.h"

namespace zarel {
namespace {

using enum ParamFlags;

// Reserves the matrix elements of one port: z0 between the positive terminal and the inner node,
// the source from there to the negative terminal, and in the source's own row the far port's
// voltage and current.
ErrorCode prepareEnd(SparseMatrix& matrix, TranlineInstance& line, int port, SimCircuit& ckt) {
    TranlineInstance::End& end = line.ends[port];
    if (const ErrorCode error = CKTaddInternalNode(ckt, end.inner, line.name, port == 0 ? "int1" : "int2"))
        return error;
    const int branch = line.branches[port];
    end.farCurrent = MATelement(matrix, branch, line.branches[farPort(port)]);
    end.source = incidenceElements(matrix, {end.inner, line.port(port).neg}, branch);
    end.farVoltage = conductanceElements(matrix, rightSideOf(branch), line.port(farPort(port)));
    end.impedance = conductanceElements(matrix, {line.port(port).pos, end.inner});
    return Ok;
}

// The start of the table as time, wave of port 2, wave of port 1 and so on: one number fewer than it has entries.
std::vector<double> delayTable(const TranlineInstance& line) {
    std::vector<double> numbers;
    for (const Waves& entry : line.delays) numbers.insert(numbers.end(), {entry.time, entry.at[1], entry.at[0]});
    // The test is needed because the size is unsigned, so 0 - 1 would wrap round to a huge number.
    // A table of four entries yields three numbers: the time and two waves of the oldest.
    if (!line.delays.empty()) numbers.resize(line.delays.size() - 1);
    return numbers;
}

constexpr std::array lineRows{
    field<&TranlineInstance::z0>("z0", 1, SetAsk | Unlisted), field<&TranlineInstance::z0>("zo", 1, SetAsk | Alias),
    field<&TranlineInstance::f>("f", 4, SetAsk | Unlisted),   field<&TranlineInstance::td>("td", 2, SetAsk | Unlisted),
    field<&TranlineInstance::nl>("nl", 3, SetAsk | Unlisted),
};
constexpr auto instanceParams =
    joinRows(lineRows, line_rows::initialConditions(5), line_rows::cornerTolerances<&TranlineInstance::cornerTest>(10),
             line_rows::nodes(12), std::array{computed<delayTable>("delays", 18, Ask | Unlisted)});

}  // namespace

ErrorCode TRAprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    for (auto [model, line] : instancesOf<TranlineInstance>(models)) {
        // Both branches must exist before either end is prepared, since the first end already
        // refers to the branch of the second.
        if (const ErrorCode error = line.prepareBranches(ckt)) return error;
        for (const int port : linePorts) {
            if (const ErrorCode error = prepareEnd(matrix, line, port, ckt)) return error;
        }
        // Waves of an earlier run must not arrive in the next one. TRAacceptPoint fills the table
        // afresh at time 0.
        line.delays.clear();

        if (!line.z0.given) {
            report(Severity::Fatal, "%s: transmission line z0 must be given", line.name);
            return BadParam;
        }
        // The loads stamp 1 / z0.
        if (line.z0 == 0) return BadValue;
    }
    return Ok;
}

// No temperature enters here; this is where the delay gets its value, so it must run before the
// loads.
ErrorCode TRAupdateTemp(ModelList& models, SimCircuit&) {
    for (auto [model, line] : instancesOf<TranlineInstance>(models)) {
        // The defaults nl = 0.25 and f = 1e9 give 0.25 ns.
        line.td.defaultTo(line.nl / line.f);
        // A frequency of 0 ends up here as an infinite or undefined delay. A delay of exactly 0 is
        // accepted, and the matrix load then couples the ports directly.
        if (line.td < 0 || !std::isfinite(line.td)) return BadValue;
    }
    return Ok;
}

constinit const DeviceType tranlineType{
    .name = "Tranline",
    .description = "Lossless transmission line",
    .terminalNames = lineTerminalNames,
    .instanceParams = instanceParams,
    .records = recordsOf<TranlineInstance>,
    .prepare = TRAprepare,
    .preparePz = TRAprepare,
    .updateTemp = TRAupdateTemp,
    .loadMatrix = TRAloadMatrix,
    .truncError = TRAtruncError,
    .acceptPoint = TRAacceptPoint,
    .loadAc = TRAloadAc,
};

}  // namespace zarel
