#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox::PocketTtsSynthesizer::detail {

// A float32 array of the shape holding `values` at its start (at most its element count; the
// rest zero).
platform::coreml::MLMultiArrayPtr float32Array(std::vector<std::int64_t> shape, std::span<const float> values);

// A float32 [1] array holding one value.
platform::coreml::MLMultiArrayPtr float32Scalar(float value);

// The prediction's output of that name when it is a multi-array, else null.
platform::coreml::MLMultiArrayPtr outputArray(const platform::coreml::MLFeatureProvider& outputs,
                                              const std::string& name);

// The first `count` logical elements (row-major over the shape, honouring the strides) as 32-bit
// floats, each read through the array's element type: half precision is widened, double and
// integer values are converted. None when the array holds fewer elements (or count is negative),
// so a caller never reads past an output's end.
std::optional<std::vector<float>> leadingFloats(const platform::coreml::MLMultiArray& array, std::int64_t count);

}  // namespace aurivox::PocketTtsSynthesizer::detail
