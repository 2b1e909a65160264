// What the data layer needs from the layers above it. Start-up fills the record; until then it describes a program
// without circuits.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/value.h"
#include "util/numbers.h"

namespace zarel {

class RunFile;
struct Plot;
struct SimCircuit;

// An output that the user wants recorded.
struct SaveRequest {
    std::string name;
    std::string analysis;  // the only analysis that it counts for, such as "TRAN"; empty: for all
};

// Asks for the present value of one instance parameter; none when there is no such device, parameter or number.
using DeviceProbe = std::function<std::optional<Complex>()>;

// The times, in seconds, of a transient analysis.
struct TransientSpan {
    double start;
    double stop;
    double step;
};

struct DataHooks {
    // Whether there is a current circuit, and the value of a parameter of one of its devices or models. Without a
    // parameter the name is that of a statistic. The query reports its own errors.
    bool (*hasCircuit)() = [] { return false; };
    std::optional<ShellValue> (*queryParameter)(std::string_view name, std::optional<std::string_view> parameter){};

    // The name of the current circuit, when this is its engine circuit.
    std::optional<std::string> (*circuitName)(const SimCircuit& circuit){};

    // The times of the current circuit's transient analysis; none when its current task has no such analysis.
    std::optional<TransientSpan> (*transientSpan)() = [] { return std::optional<TransientSpan>{}; };

    // The save requests, in the order in which they were made.
    std::vector<SaveRequest> (*collectSaves)(){};

    // The file that the run in progress writes; null when its results go into plots.
    std::shared_ptr<RunFile> (*rawDestination)(){};

    // The probe for a saved @device[parameter]. It is called at every point, so it remembers the instance that it has
    // found. The selector goes to the device's ask operation.
    DeviceProbe (*probeDevice)(SimCircuit& circuit, std::string_view device, std::string_view parameter,
                               int selector){};

    // A statistic of the circuit; none, without a message, when there is no such one.
    std::optional<ShellValue> (*statistic)(SimCircuit& circuit, std::string_view name){};

    // Called after every point, counted from 1: false when the run is to pause. The plot is null for a run into a file
    // and once the user has destroyed it.
    bool (*checkBreakpoints)(const Plot* plot, std::size_t point){};

    // The traces and incremental plots of a run into a plot: after every point, and after the last.
    void (*pointAdded)(Plot& plot) = [](Plot&) {};
    void (*runEnded)() = [] {};
};

inline DataHooks dataHooks;

// The number in a hook's answer, a flag counting 1 or 0; none for no answer, a string or a list.
inline std::optional<double> numberIn(const std::optional<ShellValue>& answer) {
    if (!answer) return std::nullopt;
    if (const double* real = std::get_if<double>(&*answer)) return *real;
    if (const int* integer = std::get_if<int>(&*answer)) return *integer;
    if (const bool* flag = std::get_if<bool>(&*answer)) return *flag ? 1 : 0;
    return std::nullopt;
}

}  // namespace zarel
