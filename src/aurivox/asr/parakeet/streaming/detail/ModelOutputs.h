#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"

// Reading the streaming models' outputs by position. Every reader checks first that the array
// can hold what it reads and fails with ASRError::processingFailed naming the model family,
// the model and the output ("Parakeet EOU encoder output `encoded_output` has shape [1, 512],
// expected [1, H, T]"); nothing is read past an array.
namespace aurivox::detail {

// The named output's array; null when it is missing or not a multi-array.
platform::coreml::MLMultiArrayPtr outputArray(const platform::coreml::MLFeatureProvider& output,
                                              const std::string& name) noexcept;

// `what` names the output for the messages: "<family> <model> output `<name>`".
std::string outputName(std::string_view family, std::string_view model, std::string_view output);

// Checks that the array is [1 or more, H, T]: three dimensions, a first one of at least 1 and
// a last one of at least `minimumFrames`.
void requireFrames(const platform::coreml::MLMultiArray& array, std::string_view what, std::int64_t minimumFrames = 0);

// Element (0, i, index) of a checked [_, H, T] array for every i < H, read through its strides,
// as a new packed [1, H, 1] 32-bit float array. `index` must be below T.
platform::coreml::MLMultiArrayPtr frameColumn(const platform::coreml::MLMultiArray& array, std::int64_t index);

// The same column written into `destination`'s first H elements (its storage as one packed
// run); `destination` must hold exactly H elements of 32-bit floats.
void fillFrameColumn(platform::coreml::MLMultiArray& destination, const platform::coreml::MLMultiArray& array,
                     std::int64_t index);

// The index of the largest element (the lowest among equal ones; NaN never wins), read through
// the element access; fails when the array has no element.
std::int64_t argMax(const platform::coreml::MLMultiArray& logits, std::string_view what);

// Element 0 as a 32-bit integer (truncated toward zero and saturated, NaN as 0); fails when
// the array has no element.
std::int32_t firstInt32(const platform::coreml::MLMultiArray& array, std::string_view what);

// A new 32-bit integer array of the shape with every element `value`.
platform::coreml::MLMultiArrayPtr int32Array(std::vector<std::int64_t> shape, std::int32_t value);

}  // namespace aurivox::detail
