#pragma once

#include <string>

namespace mirelo {

// Consecutive segments of one speaker merged into one paragraph. `start` is the start of the
// turn's first segment, in seconds.
struct SpeakerTurn {
    std::string speaker;
    double start = 0;
    std::string text;

    bool operator==(const SpeakerTurn&) const = default;
};

}  // namespace mirelo
