#pragma once

namespace aurivox {

// One stretch of a speaker slot's activity; the end is exclusive.
struct Nemotron3Segment {
    int speakerIndex = 0;  // 0 ... 7
    float startSeconds = 0;
    float endSeconds = 0;

    bool operator==(const Nemotron3Segment&) const = default;
};

}  // namespace aurivox
