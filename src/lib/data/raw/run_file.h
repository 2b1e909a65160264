// The raw data file of a run, written point by point in constant memory.
//
// The run routine opens it, hands it to the output callbacks through DataHooks::rawDestination and keeps it for as
// long as the run can be resumed. The first write that fails is reported with the system's error text, and the next
// pause test stops the run; so a run that comes back paused has in fact failed when checkpoint gives false.
//
// The header of a section leaves room for the point count, which is filled in afterwards. Where that cannot be done,
// on the standard output or a pipe, the line "@@@ offset count" on the standard error tells the receiver to do it.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/raw/output_stream.h"

namespace zarel {

struct RunVariable {
    std::string name;
    VectorType type = VectorType::None;
    bool logGrid = false;
};

class RunFile {
public:
    // The empty name stands for the standard output. Null, after the system's error text, when it cannot be opened.
    static std::shared_ptr<RunFile> open(const std::string& name, RawFormat format);

    explicit RunFile(RawOutputStream stream) : out_(std::move(stream)) {}
    RunFile(const RunFile&) = delete;
    RunFile& operator=(const RunFile&) = delete;
    ~RunFile() { close(); }

    // For a run that pauses: makes the file complete as far as it goes. False when any write has failed.
    [[nodiscard]] bool checkpoint();

    // For a run that has ended, has failed or is given up: completes and closes the file. False when any write has
    // failed. Whatever the output callbacks deliver afterwards is dropped.
    bool close();

    bool failed() const { return out_.failed(); }

    // For the output callbacks: one section for each plot of the run. Grids can be set until the first point.
    void OUTrawHeader(std::string_view title, std::string_view plotName, bool complex,
                      std::vector<RunVariable> variables);
    void setLogGrid(std::size_t variable, bool logarithmic);
    void addPoint(std::span<const Complex> values);
    void OUTrawFinish();

private:
    struct Section {
        std::vector<RunVariable> variables;
        std::int64_t countOffset = 0;  // from the start of the file, or of the section when the file cannot seek
        std::size_t points = 0;
        std::size_t countInFile = 0;
        bool listed = false;  // the variables have been written
    };

    void OUTrawVars();

    RawOutputStream out_;
    std::optional<Section> section_;
};

}  // namespace zarel
