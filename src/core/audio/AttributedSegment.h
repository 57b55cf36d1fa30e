#pragma once

#include <string>

namespace mirelo {

// A recognised segment with the speaker it was given; also the unit in which the live
// transcript and the live overlay collect turns. `start` is in seconds.
struct AttributedSegment {
    std::string speaker;
    double start = 0;
    std::string text;

    bool operator==(const AttributedSegment&) const = default;
};

}  // namespace mirelo
