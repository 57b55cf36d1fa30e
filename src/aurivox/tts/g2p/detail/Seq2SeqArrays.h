#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox::g2p_detail {

// A [1, n] array of signed 32-bit ids.
std::shared_ptr<platform::coreml::MLMultiArray> idRow(std::span<const std::int32_t> ids);

// The id of the highest logit at `position` of a [1, L, V] (or [L, V]) logits array, scanning
// ids upwards with a strict "greater than" from minus infinity: the lowest id wins a tie, and 0
// is chosen when nothing beats minus infinity (also when V is 0). None when the array is too
// short for the position.
std::optional<std::int32_t> greedyChoice(const platform::coreml::MLMultiArray& logits, std::int64_t position);

// The named multi-array output of one prediction; none when the prediction throws or the
// output is missing (the caller's own error says which stage failed).
std::shared_ptr<platform::coreml::MLMultiArray> predictOutput(const platform::coreml::MLModel& model,
                                                              const platform::coreml::MLFeatureProvider& input,
                                                              const std::string& output);

// "<name> not found at <path>" for a bundle that is not there; none when it is.
std::optional<std::string> missingBundle(const std::filesystem::path& folder, const std::string& name);

// The bundle loaded on the CPU only.
std::shared_ptr<platform::coreml::MLModel> loadCpuOnly(const std::filesystem::path& bundle);

}  // namespace aurivox::g2p_detail
