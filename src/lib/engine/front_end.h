// What the engine needs of the program around it: names, the time, messages, and a place for its results.
#pragma once

#include <span>
#include <string_view>
#include <variant>

#include "engine/uid.h"
#include "util/error_code.h"
#include "util/format.h"
#include "util/numbers.h"

namespace zarel {

struct AnalysisJob;
struct CircuitNode;
struct SimCircuit;

// The front end's record of an open plot. The engine only hands it back.
struct OutputRun;

enum class Severity { Warning = 1, Fatal = 2, Panic = 4, Note = 8 };

enum class ValueKind { Real = 4, Complex = 8 };

enum class GridAttribute { Linear = 1, Logarithmic = 2 };

struct PlotRequest {
    SimCircuit& ckt;
    const AnalysisJob& job;
    std::string_view name;
    Uid reference;  // the output that the others are drawn against, always real; none for single points
    std::span<const Uid> outputs;
    ValueKind kind;
};

// The values of one point, in the order of the plot's outputs.
using PointValues = std::variant<std::span<const double>, std::span<const Complex>>;

struct FrontEndCallbacks {
    // The identifier "parent#name", or "name" without a parent. For the kind Node, `node` points at the new node and
    // receives the stored one when the name is taken; otherwise it is null.
    Uid (*newUid)(SimCircuit& ckt, Uid parent, std::string_view name, UidKind kind, CircuitNode** node);
    void (*dropUid)(SimCircuit& ckt, Uid uid, UidKind kind);

    bool (*OUTcheckPause)();  // whether the run has to pause now
    double (*OUTelapsed)();   // seconds since some fixed moment
    void (*OUTreport)(Severity severity, std::string_view message);

    // A plot is opened, gets its points, and is closed unless its run pauses. An error from OUTpData fails the run.
    ErrorCode (*OUTpOpen)(const PlotRequest& request, OutputRun*& run);
    ErrorCode (*OUTpData)(OutputRun& run, double reference, PointValues values);

    // Plots that arrive window by window. No analysis makes one.
    ErrorCode (*OUTwOpen)(const PlotRequest& request, OutputRun*& run);
    ErrorCode (*OUTwScale)(OutputRun& run);
    ErrorCode (*OUTwPoint)(OutputRun& run);
    ErrorCode (*OUTwClose)(OutputRun& run);

    ErrorCode (*OUTclose)(OutputRun& run);

    // Nested sweeps within a plot. No analysis marks them.
    ErrorCode (*OUTdomOpen)(OutputRun& run);
    ErrorCode (*OUTdomClose)(OutputRun& run);

    // The grid that an output wants, or the reference when there is no name.
    ErrorCode (*OUTsetGrid)(OutputRun& run, Uid name, GridAttribute attribute);
};

// The record that SIMinit was given.
const FrontEndCallbacks& frontEnd();

// Sends a message, which the front end ends with a newline.
template <class... Args>
void report(Severity severity, Format<Args...> format, const Args&... args) {
    frontEnd().OUTreport(severity, txt_format<Args...>(format, args...));
}

}  // namespace zarel
