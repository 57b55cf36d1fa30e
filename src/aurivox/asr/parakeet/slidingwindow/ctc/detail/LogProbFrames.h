#pragma once

#include <cstdint>

#include "platform/coreml/MLMultiArray.h"

namespace aurivox::detail {

// A [1, T, V] array of log-probabilities read frame by frame: a packed 32-bit float array
// straight from its storage, any other through its element access, so nothing is read
// outside the array whatever its element type or layout. Rank below 3: no frames. The
// array must outlive the view.
class LogProbFrames {
public:
    explicit LogProbFrames(const platform::coreml::MLMultiArray& array);

    std::int64_t frameCount() const { return frames_; }
    std::int64_t tokenCount() const { return tokens_; }
    float at(std::int64_t frame, std::int64_t token) const {
        const std::int64_t index = frame * tokens_ + token;
        return packed_ ? packed_[index] : static_cast<float>(array_.value(index));
    }

private:
    const platform::coreml::MLMultiArray& array_;
    const float* packed_ = nullptr;
    std::int64_t frames_ = 0;
    std::int64_t tokens_ = 0;
};

}  // namespace aurivox::detail
