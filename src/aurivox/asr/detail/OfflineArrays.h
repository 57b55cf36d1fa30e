#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox::detail {

// The model arrays the offline recognizers (Paraformer, SenseVoice) build and read. Every
// array made here is a new packed one; nothing here takes a lock.
struct OfflineArrays {
    OfflineArrays() = delete;

    // "waveform": 32-bit floats [1, n], each sample multiplied by `scale`.
    static platform::coreml::MLMultiArrayPtr waveform(const std::vector<float>& audio, float scale);

    // A 32-bit integer array [1] holding `value`.
    static platform::coreml::MLMultiArrayPtr int32Scalar(std::int32_t value);

    // 32-bit floats [1, capacity, width]: rows 0 ..< rows of `source` (a [1, frames, width]
    // array the caller has checked with FrameRows::require), zeros after.
    static platform::coreml::MLMultiArrayPtr paddedRows(const platform::coreml::MLMultiArray& source,
                                                        std::int64_t rows, std::int64_t capacity, std::int64_t width);
    // The same from rows held in memory, each at least `width` long.
    static platform::coreml::MLMultiArrayPtr paddedRows(const std::vector<std::vector<float>>& source,
                                                        std::int64_t rows, std::int64_t capacity, std::int64_t width);

    // The named output as a multi-array; ASRError::processingFailed(`missing`) when the
    // prediction gave none.
    static platform::coreml::MLMultiArrayPtr output(const platform::coreml::MLFeatureProvider& features,
                                                    const std::string& name, const std::string& missing);
};

}  // namespace aurivox::detail
