#pragma once

#include <string>

namespace mirelo {

// One stretch of speech as the recogniser gave it. Times are seconds from the start of the audio.
struct TranscribedSegment {
    double start = 0;
    double end = 0;
    std::string text;

    bool operator==(const TranscribedSegment&) const = default;
};

}  // namespace mirelo
