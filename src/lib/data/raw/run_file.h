// The raw data file of a run, written point by point in constant memory.
//
// The run routine opens it, hands it to the output callbacks through DataHooks::rawDestination and keeps it for as
// long as the run can be resumed. The first write that fails is reported with the system's error text, and the next
// pause test stops the run; so a run that comes back paused has in fact failed when checkpoint gives false.
#pragma once

#include <memory>
#include <string>

#include "data/raw/format.h"

namespace zarel {

class RunFile {
public:
    // The empty name stands for the standard output. Null, after the system's error text, when it cannot be opened.
    static std::shared_ptr<RunFile> open(const std::string& name, RawFormat format);

    // For a run that pauses: makes the file complete as far as it goes. False when any write has failed.
    [[nodiscard]] bool checkpoint();

    // For a run that has ended, has failed or is given up: completes and closes the file. False when any write has
    // failed. The destructor does the same.
    bool close();
};

}  // namespace zarel
