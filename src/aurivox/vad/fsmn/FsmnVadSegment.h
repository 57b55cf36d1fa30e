#pragma once

#include <cstdint>

namespace aurivox {

// One stretch of speech found by the FSMN detector, in milliseconds from the audio's start.
struct FsmnVadSegment {
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;

    bool operator==(const FsmnVadSegment&) const = default;
};

}  // namespace aurivox
