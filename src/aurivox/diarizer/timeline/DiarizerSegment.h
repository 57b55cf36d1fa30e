#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include "platform/foundation/Uuid.h"

namespace aurivox {

// One span of speech of one speaker slot, in absolute frames [startFrame, endFrame).
// Equality and order look at (startFrame, endFrame, speakerIndex) only: two segments over the
// same frames of the same slot are equal whatever their id, state or activity.
struct DiarizerSegment {
    platform::foundation::Uuid id;  // new for every segment made
    std::int64_t speakerIndex = 0;
    std::int64_t startFrame = 0;
    std::int64_t endFrame = 0;
    bool isFinalized = false;
    float frameDurationSeconds = 0;
    float activity = 0;  // mean evaluated frame value over the frames that carried speech

    DiarizerSegment(std::int64_t speakerIndex, std::int64_t startFrame, std::int64_t endFrame, bool finalized,
                    float frameDurationSeconds, float activity);
    // Frames from seconds: round(time / frameDurationSeconds), single precision, halves away
    // from zero; throws std::invalid_argument when that is not finite or does not fit 64 bits.
    static DiarizerSegment fromTimes(std::int64_t speakerIndex, float startTime, float endTime, bool finalized,
                                     float frameDurationSeconds, float activity);

    std::int64_t length() const { return endFrame - startFrame; }
    float duration() const { return frameDurationSeconds * static_cast<float>(length()); }
    float startTime() const { return frameDurationSeconds * static_cast<float>(startFrame); }
    float endTime() const { return frameDurationSeconds * static_cast<float>(endFrame); }
    std::string speakerLabel() const { return "Speaker " + std::to_string(speakerIndex); }

    // Touching segments overlap too.
    bool overlaps(const DiarizerSegment& other) const {
        return endFrame >= other.startFrame && other.endFrame >= startFrame;
    }
    // Covers both spans; the activity becomes the length-weighted mean (0 when both are empty).
    void absorb(const DiarizerSegment& other);
    void extendEnd(std::int64_t toFrame);
    void extendStart(std::int64_t toFrame);

    bool operator==(const DiarizerSegment& other) const {
        return startFrame == other.startFrame && endFrame == other.endFrame && speakerIndex == other.speakerIndex;
    }
    std::strong_ordering operator<=>(const DiarizerSegment& other) const {
        if (auto order = startFrame <=> other.startFrame; order != 0) return order;
        if (auto order = endFrame <=> other.endFrame; order != 0) return order;
        return speakerIndex <=> other.speakerIndex;
    }
};

}  // namespace aurivox
