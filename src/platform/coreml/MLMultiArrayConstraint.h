#pragma once

#include <cstdint>
#include <vector>

#include "platform/coreml/MLMultiArrayDataType.h"
#include "platform/coreml/MLMultiArrayShapeConstraint.h"

namespace platform::coreml {

// What a model declares about one multi-array feature: its default shape, its element type
// (the type the caller sees; the network itself computes in 32-bit floats) and which other
// shapes it takes.
struct MLMultiArrayConstraint {
    std::vector<std::int64_t> shape;
    MLMultiArrayDataType dataType = MLMultiArrayDataType::float32;
    MLMultiArrayShapeConstraint shapeConstraint;
};

}  // namespace platform::coreml
