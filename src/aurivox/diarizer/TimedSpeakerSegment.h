#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Uuid.h"

namespace aurivox {

// One diarized stretch of speech of one global speaker. Immutable; each segment gets a fresh
// random id when it is made, so two segments built alike still differ.
class TimedSpeakerSegment {
public:
    TimedSpeakerSegment(std::string speakerId, std::vector<float> embedding, float startTimeSeconds,
                        float endTimeSeconds, float qualityScore);

    const platform::foundation::Uuid& id() const { return id_; }
    const std::string& speakerId() const { return speakerId_; }
    // The embedding behind the segment as the extractor gave it (not normalised).
    const std::vector<float>& embedding() const { return embedding_; }
    float startTimeSeconds() const { return startTimeSeconds_; }  // absolute, seconds
    float endTimeSeconds() const { return endTimeSeconds_; }      // absolute, seconds
    float qualityScore() const { return qualityScore_; }
    float durationSeconds() const { return endTimeSeconds_ - startTimeSeconds_; }

private:
    platform::foundation::Uuid id_;
    std::string speakerId_;
    std::vector<float> embedding_;
    float startTimeSeconds_;
    float endTimeSeconds_;
    float qualityScore_;
};

}  // namespace aurivox
