#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace platform::speech::detail {

// The loudness of a track's short frames (256 samples, 16 ms at 16 kHz), kept as a histogram in
// whole decibels below full scale, to tell a stretch that never rose above the track's own
// quiet (its noise floor: a codec's noise, a room's hum) from one with sound in it. Frames of
// exact zeros are no level at all and do not count. One thread at a time.
class FrameLevels {
public:
    static constexpr std::size_t frameSamples = 256;

    // Adds the frames of `samples` (a last short frame counts as a frame of its own) and
    // returns the level of the loudest, in dB below full scale; -infinity when all are zeros.
    double add(std::span<const std::int16_t> samples);
    // The level that a tenth of the frames heard so far stay at or below: the track's quiet.
    // -infinity before any frame with sound.
    double quiet() const;

private:
    static constexpr int lowest = -100;  // quieter frames count as this
    std::array<std::int64_t, 101> counts_{};
    std::int64_t frames_ = 0;
};

}  // namespace platform::speech::detail
