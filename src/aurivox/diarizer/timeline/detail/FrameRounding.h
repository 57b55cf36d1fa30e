#pragma once

#include <cstdint>

namespace aurivox::detail {

// round(seconds / frameDurationSeconds) in single precision, halves away from zero. Throws
// std::invalid_argument when the quotient is not finite or does not fit a signed 64-bit
// integer (a zero frame duration, say).
std::int64_t framesFromSeconds(float seconds, float frameDurationSeconds);

}  // namespace aurivox::detail
