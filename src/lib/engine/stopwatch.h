// Timing for the run statistics.
#pragma once

#include "engine/front_end.h"

namespace zarel {

// Adds the seconds for which it lives to a total.
class [[nodiscard]] Stopwatch {
public:
    explicit Stopwatch(double& total) : total_(total), start_(frontEnd().OUTelapsed()) {}
    Stopwatch(const Stopwatch&) = delete;
    Stopwatch& operator=(const Stopwatch&) = delete;
    ~Stopwatch() { total_ += frontEnd().OUTelapsed() - start_; }

private:
    double& total_;
    double start_;
};

}  // namespace zarel
