/*
 * Builds a segment by moving the speaker id and embedding into place and drawing a random id;
 * times and quality are stored exactly as given.
 */
#include "aurivox/diarizer/TimedSpeakerSegment.h"

#include <utility>

namespace aurivox {

TimedSpeakerSegment::TimedSpeakerSegment(std::string speakerId, std::vector<float> embedding, float startTimeSeconds,
                                         float endTimeSeconds, float qualityScore)
    : id_(platform::foundation::Uuid::random()),
      speakerId_(std::move(speakerId)),
      embedding_(std::move(embedding)),
      startTimeSeconds_(startTimeSeconds),
      endTimeSeconds_(endTimeSeconds),
      qualityScore_(qualityScore) {}

}  // namespace aurivox
