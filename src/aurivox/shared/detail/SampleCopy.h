#pragma once

#include <cstddef>
#include <cstdint>

namespace aurivox::detail {

// The copy rule both sample sources share (see AudioSampleSource::copySamples), reading
// `sampleCount` floats stored at `samples` (any alignment).
void copySamples(const std::byte* samples, std::int64_t sampleCount, float* destination, std::int64_t offset,
                 std::int64_t count);

}  // namespace aurivox::detail
