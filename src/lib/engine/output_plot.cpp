/*
 * Passes an analysis's results to the front end's callbacks, with run_ non-null just while a plot
 * is open. Names and points both leave out equation 0, the ground, so they match by position.
 */
#include "engine/output_plot.h"

#include <utility>

#include "engine/circuit.h"

namespace zarel {

ErrorCode OutputPlot::open(SimCircuit& ckt, std::string_view name, std::string_view reference,
                           std::span<const Uid> outputs, ValueKind kind) {
    if (const ErrorCode error = close()) return error;
    const Uid referenceName = reference.empty() ? Uid() : outputName(ckt, reference);
    OutputRun* run = nullptr;
    const ErrorCode error = frontEnd().OUTpOpen({ckt, *ckt.currentJob, name, referenceName, outputs, kind}, run);
    // After a failed open run_ stays null, as close() has cleared it, and the destructor has
    // nothing to close.
    if (!error) run_ = run;
    return error;
}

// The plot must be open, here and in send(), since run_ is dereferenced.
void OutputPlot::useLogarithmicGrid() {
    frontEnd().OUTsetGrid(*run_, {}, GridAttribute::Logarithmic);
}

ErrorCode OutputPlot::send(double reference, PointValues values) {
    return frontEnd().OUTpData(*run_, reference, values);
}

ErrorCode OutputPlot::close() {
    // run_ is cleared before the callback runs, so the destructor does not repeat a close that
    // failed.
    return run_ ? frontEnd().OUTclose(*std::exchange(run_, nullptr)) : Ok;
}

Uid outputName(SimCircuit& ckt, std::string_view name, Uid parent) {
    return frontEnd().newUid(ckt, parent, name, UidKind::Output, nullptr);
}

std::vector<Uid> CKToutputNames(const SimCircuit& ckt) {
    std::vector<Uid> names;
    for (int equation = 1; equation < ckt.numEquations(); ++equation) names.push_back(ckt.nodes[equation].name);
    return names;
}

ErrorCode CKTsendReal(const SimCircuit& ckt, double reference, OutputPlot& plot) {
    return plot.send(reference, std::span(ckt.rhsPrev).subspan(1));
}

ErrorCode CKTsendComplex(SimCircuit& ckt, double reference, OutputPlot& plot) {
    std::vector<Complex>& point = ckt.complexPoint;
    point.resize(ckt.rhsPrev.size() - 1);
    // With four entries in rhsPrev, point[0] to point[2] come from entries 1 to 3.
    for (std::size_t i = 0; i < point.size(); ++i) point[i] = {ckt.rhsPrev[i + 1], ckt.irhsPrev[i + 1]};
    return plot.send(reference, std::span<const Complex>(point));
}

}  // namespace zarel
