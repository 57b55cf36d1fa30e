#pragma once

#include <cstdint>
#include <optional>

#include "aurivox/diarizer/timeline/DiarizerActivityType.h"

namespace aurivox {

// How a timeline turns frame values into speaker segments: hysteresis thresholds, pads and
// minimum durations in frames, how many finalized frames of predictions to keep, and whether
// segments are also stored on speaker objects. A plain value record.
//
// The seconds-valued accessors read frameDurationSeconds × frames and write
// round(seconds / frameDurationSeconds) (single precision, halves away from zero); a quotient
// that is not finite or does not fit 64 bits throws std::invalid_argument.
struct DiarizerTimelineConfig {
    std::int64_t numSpeakers = 1;          // speaker slots; every frame holds this many values
    float frameDurationSeconds = 0.08f;    // seconds per frame
    float onsetThreshold = 0.5f;           // silence → speech at a value strictly above this
    float offsetThreshold = 0.5f;          // speech goes on while the value is at or above this
    std::int64_t onsetPadFrames = 0;       // a segment's start moves this many frames earlier
    std::int64_t offsetPadFrames = 0;      // a segment's end moves this many frames later
    std::int64_t minFramesOn = 0;          // shorter runs of speech (unpadded) are dropped
    std::int64_t minFramesOff = 0;         // gaps of at most this many frames are bridged
    std::optional<std::int64_t> maxStoredFrames;  // absent: keep all; N: the most recent N
    DiarizerActivityType activityType = DiarizerActivityType::sigmoids;
    bool storeSegments = true;             // also append emitted segments to speakers

    // Thresholds 0.5, no pads or minimums, no storage limit, sigmoids, segments stored.
    static DiarizerTimelineConfig makeDefault(std::int64_t numSpeakers, float frameDurationSeconds);
    // The Sortformer models' layout: makeDefault(4, 0.08).
    static DiarizerTimelineConfig sortformerDefault();

    // Every field as given; an absent slot count becomes 1, an absent frame duration 0.08 s.
    static DiarizerTimelineConfig withFrames(std::optional<std::int64_t> numSpeakers,
                                             std::optional<float> frameDurationSeconds, float onsetThreshold,
                                             float offsetThreshold, std::int64_t onsetPadFrames,
                                             std::int64_t offsetPadFrames, std::int64_t minFramesOn,
                                             std::int64_t minFramesOff, DiarizerActivityType activityType,
                                             std::optional<std::int64_t> maxStoredFrames, bool storeSegments);
    // The same with the four durations in seconds, converted after the frame duration is known.
    static DiarizerTimelineConfig withSeconds(std::optional<std::int64_t> numSpeakers,
                                              std::optional<float> frameDurationSeconds, float onsetThreshold,
                                              float offsetThreshold, float onsetPadSeconds, float offsetPadSeconds,
                                              float minDurationOn, float minDurationOff,
                                              DiarizerActivityType activityType,
                                              std::optional<std::int64_t> maxStoredFrames, bool storeSegments);

    float onsetPadSeconds() const;
    void setOnsetPadSeconds(float seconds);
    float offsetPadSeconds() const;
    void setOffsetPadSeconds(float seconds);
    float minDurationOn() const;
    void setMinDurationOn(float seconds);
    float minDurationOff() const;
    void setMinDurationOff(float seconds);

    bool operator==(const DiarizerTimelineConfig&) const = default;
};

}  // namespace aurivox
