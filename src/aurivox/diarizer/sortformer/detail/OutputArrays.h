#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLMultiArrayDataType.h"

namespace aurivox::detail {

// The scalars of a model output, in row-major order, when the output exists as a multi-array
// of exactly this element type; none otherwise. Values are widened to the returned type.
std::optional<std::vector<float>> outputFloats(const platform::coreml::MLFeatureProvider& outputs,
                                               const std::string& name,
                                               platform::coreml::MLMultiArrayDataType type =
                                                   platform::coreml::MLMultiArrayDataType::float32);
std::optional<std::vector<std::int32_t>> outputInts(const platform::coreml::MLFeatureProvider& outputs,
                                                    const std::string& name);

}  // namespace aurivox::detail
