// An analysis's end of a plot: opening it at the front end, sending its points and closing it.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/front_end.h"

namespace zarel {

// A plot of the circuit's current job. It is closed at the latest when the object goes.
class OutputPlot {
public:
    OutputPlot() = default;
    OutputPlot(const OutputPlot&) = delete;
    OutputPlot& operator=(const OutputPlot&) = delete;
    ~OutputPlot() { close(); }

    // A plot of a single point has no reference, and an empty text for it.
    ErrorCode open(SimCircuit& ckt, std::string_view name, std::string_view reference, std::span<const Uid> outputs,
                   ValueKind kind);
    void useLogarithmicGrid();
    ErrorCode send(double reference, PointValues values);
    ErrorCode close();  // Ok when it is not open

private:
    OutputRun* run_ = nullptr;
};

// The identifier of an output, "parent#name" when it has a parent.
Uid outputName(SimCircuit& ckt, std::string_view name, Uid parent = {});

// The names of all unknowns, in the order of their equations.
std::vector<Uid> CKToutputNames(const SimCircuit& ckt);

// Sends those unknowns as one point: the solution in rhsPrev, or in rhsPrev and irhsPrev.
ErrorCode CKTsendReal(const SimCircuit& ckt, double reference, OutputPlot& plot);
ErrorCode CKTsendComplex(SimCircuit& ckt, double reference, OutputPlot& plot);

}  // namespace zarel
