#pragma once

#include <cstdint>

namespace aurivox {

// Random access to mono float samples, in memory or on disk. Implementations are immutable
// values; any number of threads may copy samples at the same time.
class AudioSampleSource {
public:
    virtual ~AudioSampleSource() = default;

    virtual std::int64_t sampleCount() const = 0;

    // Copies min(count, sampleCount − offset) samples from `offset` into `destination` as one
    // memory move. A count of 0 or less, or a source without samples, copies nothing; a
    // negative offset counts as 0 (the count stays as it is); an offset at or past the end
    // copies nothing. Slots of `destination` beyond the copied samples are left as they were
    // (the caller pads). May throw in general; the sources here never do.
    virtual void copySamples(float* destination, std::int64_t offset, std::int64_t count) const = 0;
};

}  // namespace aurivox
