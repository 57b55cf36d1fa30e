#pragma once

#include <cstdint>
#include <vector>

#include "platform/coreml/MLMultiArrayDataType.h"

namespace platform::coreml {

// The buffer a declared model state holds across predictions.
struct MLStateConstraint {
    std::vector<std::int64_t> bufferShape;
    MLMultiArrayDataType dataType = MLMultiArrayDataType::float32;
};

}  // namespace platform::coreml
