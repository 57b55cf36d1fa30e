#pragma once

#include <cstdint>
#include <optional>

namespace aurivox {

// Speech starting or ending in a live stream, at a position counted in samples from the
// stream's start; with the time in seconds when the caller asked for it.
struct VadStreamEvent {
    enum class Kind { speechStart, speechEnd };

    Kind kind = Kind::speechStart;
    std::int64_t sampleIndex = 0;
    std::optional<double> time;

    bool isStart() const { return kind == Kind::speechStart; }
    bool isEnd() const { return kind == Kind::speechEnd; }

    bool operator==(const VadStreamEvent&) const = default;
};

}  // namespace aurivox
