#pragma once

#include <cstdint>

namespace aurivox {

// One stretch of speech, in seconds from the start of the audio.
struct VadSegment {
    double startTime = 0;
    double endTime = 0;

    double duration() const { return endTime - startTime; }
    // The integer parts of the times × rate.
    std::int64_t startSample(int sampleRate) const;
    std::int64_t endSample(int sampleRate) const;
    // endSample − startSample.
    std::int64_t sampleCount(int sampleRate) const;

    bool operator==(const VadSegment&) const = default;
};

}  // namespace aurivox
