#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/coreml/MLMultiArray.h"

namespace platform::coreml {

// Options of one prediction. An output backing is a caller-owned array, named after a model
// output, that receives that output (converted to the array's element type, honouring its
// strides) and is returned as the output's value instead of a new array. A backing may be the
// same array as one of the inputs: inputs are read in full before any output is written.
struct MLPredictionOptions {
    std::map<std::string, std::shared_ptr<MLMultiArray>> outputBackings;
};

}  // namespace platform::coreml
