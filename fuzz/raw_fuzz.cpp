// A raw data file through `load`, which reads it, installs its plots and lists their vectors. The plots are destroyed
// again after each input. A file's "Command:" lines are kept as text and never run.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "data/commands/files.h"
#include "data/plot.h"
#include "fuzz/scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarel::fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarel;
    constexpr const char* file = "input.raw";
    std::FILE* stream = std::fopen(file, "wb");
    if (!stream) return 0;
    std::fwrite(data, 1, size, stream);
    std::fclose(stream);

    com_load({file});
    while (plotList().front() != constantPlot()) plot_destroy(plotList().front());
    return 0;
}
