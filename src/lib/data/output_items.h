// Which outputs a run records: the engine's own, as far as the save requests ask for them, and device parameters.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/hooks.h"
#include "data/vector_types.h"

namespace zarel {

// The engine index that stands for the reference output.
inline constexpr int referenceIndex = -1;

// A request of the form @device, @device[parameter] or @device[parameter,output].
struct DeviceParameter {
    std::string device;
    std::string parameter;
    int selector = 0;  // the engine index of the output after the comma
};

struct OutputItem {
    std::string name;  // the engine's name for it, or the whole request for a device parameter
    int engineIndex = referenceIndex;
    // With one, the engine index means nothing. Few items have one, and a run keeps an item for each of its columns.
    std::unique_ptr<DeviceParameter> deviceParameter;
};

// The name and the type of the vector or raw-file variable of an output of that name.
std::string vectorNameOf(std::string_view output);
VectorType vectorTypeOf(std::string_view output);

// What an analysis offers.
struct OfferedOutputs {
    std::string_view analysis;  // "TRAN"
    std::optional<std::string_view> reference;
    std::vector<std::string_view> names;  // by engine index
};

// The outputs to record, in order: the reference, the engine's outputs, the device parameters. Without any request
// these are all that the analysis offers.
std::vector<OutputItem> selectOutputs(const OfferedOutputs& offered, std::span<const SaveRequest> requests);

}  // namespace zarel
