/*
 * Copies a range of floats out of a byte buffer, clamped to what the buffer holds.
 */
#include "aurivox/shared/detail/SampleCopy.h"

#include <algorithm>
#include <cstring>

namespace aurivox::detail {

void copySamples(const std::byte* samples, std::int64_t sampleCount, float* destination, std::int64_t offset,
                 std::int64_t count) {
    if (count <= 0 || sampleCount <= 0 || samples == nullptr) return;
    offset = std::max<std::int64_t>(offset, 0);
    if (offset >= sampleCount) return;
    // With 10 samples, offset 8 and count 5, n is 2; the other three destination values stay
    // untouched.
    const std::int64_t n = std::min(count, sampleCount - offset);
    std::memcpy(destination, samples + offset * static_cast<std::int64_t>(sizeof(float)),
                static_cast<std::size_t>(n) * sizeof(float));
}

}  // namespace aurivox::detail
