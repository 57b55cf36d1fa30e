/*
 * Makes segments and widens them. fromTimes turns seconds into frames and goes through the
 * constructor, which draws a new id; absorb and the two extend functions change a segment in
 * place, keep its id and never shrink a span that runs forwards.
 */
#include "aurivox/diarizer/timeline/DiarizerSegment.h"

#include <algorithm>

#include "aurivox/diarizer/timeline/detail/FrameRounding.h"

namespace aurivox {

DiarizerSegment::DiarizerSegment(std::int64_t speakerIndex, std::int64_t startFrame, std::int64_t endFrame,
                                 bool finalized, float frameDurationSeconds, float activity)
    : id(platform::foundation::Uuid::random()),
      speakerIndex(speakerIndex),
      startFrame(startFrame),
      endFrame(endFrame),
      isFinalized(finalized),
      frameDurationSeconds(frameDurationSeconds),
      activity(activity) {}

DiarizerSegment DiarizerSegment::fromTimes(std::int64_t speakerIndex, float startTime, float endTime,
                                           bool finalized, float frameDurationSeconds, float activity) {
    return DiarizerSegment(speakerIndex, detail::framesFromSeconds(startTime, frameDurationSeconds),
                           detail::framesFromSeconds(endTime, frameDurationSeconds), finalized,
                           frameDurationSeconds, activity);
}

void DiarizerSegment::absorb(const DiarizerSegment& other) {
    // Both lengths are taken before the span changes below, because length() reads startFrame and
    // endFrame. A gap between the two spans becomes part of the result but has no weight in the
    // mean.
    const float a = static_cast<float>(length());
    const float b = static_cast<float>(other.length());
    const float total = a + b;
    // For 10 frames at 0.6 and 30 frames at 0.8 this gives (6 + 24) / 40 = 0.75.
    activity = total > 0 ? (activity * a + other.activity * b) / total : 0;
    startFrame = std::min(startFrame, other.startFrame);
    endFrame = std::max(endFrame, other.endFrame);
}

// A toFrame at or before the current end changes nothing.
void DiarizerSegment::extendEnd(std::int64_t toFrame) { endFrame = std::max(endFrame, toFrame); }

void DiarizerSegment::extendStart(std::int64_t toFrame) { startFrame = std::min(startFrame, toFrame); }

}  // namespace aurivox
