#pragma once

#include <string>

namespace aurivox {

// One recognized token or merged word with its time span in the audio.
struct TimestampedSegment {
    double startTime = 0;  // seconds from the start of the audio
    double endTime = 0;    // seconds
    std::string text;

    bool operator==(const TimestampedSegment&) const = default;
};

}  // namespace aurivox
