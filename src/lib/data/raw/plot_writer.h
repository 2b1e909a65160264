// Writing whole plots to raw data files.
#pragma once

#include <span>
#include <string>

#include "data/plot.h"
#include "data/raw/format.h"

namespace zarel {

// Writes one section: the plot's texts, commands and variables, and these vectors under their plain names. The first
// vector is the section's scale. False after a failure, which has been reported.
bool rawfile_write(const std::string& file, const Plot& plot, std::span<const VectorRef> vectors, bool append,
                   RawFormat format);

}  // namespace zarel
