#include "aurivox/diarizer/timeline/detail/FrameRounding.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace aurivox::detail {

std::int64_t framesFromSeconds(float seconds, float frameDurationSeconds) {
    const float rounded = std::round(seconds / frameDurationSeconds);
    // 2^63 is exactly representable as a float; anything at or beyond it does not fit.
    constexpr float limit = 9223372036854775808.0f;
    if (!std::isfinite(rounded) || rounded >= limit || rounded < -limit) {
        throw std::invalid_argument("Cannot convert " + std::to_string(seconds) + " s to frames of " +
                                    std::to_string(frameDurationSeconds) + " s");
    }
    return static_cast<std::int64_t>(rounded);
}

}  // namespace aurivox::detail
