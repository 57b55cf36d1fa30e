#pragma once

#include <string>
#include <vector>

#include "aurivox/diarizer/TimedSpeakerSegment.h"

// The frame arithmetic of one chunk of the chunked diarizer: masks, activities and timed
// segments from the per-frame values of its local speakers (frames x speakers, the number
// of speakers taken from the first frame; a shorter row reads as silent for the rest).
namespace aurivox::detail {

// Frame f of a chunk starts at start + f x step.
struct SlidingWindow {
    double start;
    double duration;  // carried, not used for any time
    double step;
};

// One row of frame weights per local speaker: its value, or 0 where the frame's values sum
// to 2.0 or more (overlap).
std::vector<std::vector<float>> overlapFreeMasks(const std::vector<std::vector<float>>& frames);

// Per local speaker, the sum of its values over all frames (overlap included).
std::vector<float> speakerActivities(const std::vector<std::vector<float>>& frames);

// The timed segments of the assigned local speakers, sorted stably by start. A local
// speaker whose activity is below `minActiveFrames` is skipped; frame f is active for i when
// another speaker is above 0.3 there and i is above 0.15, or none is and i is above 0.3.
// A run of active frames [b, e) is emitted when i has an id and an embedding and it lasts
// at least `minSpeechDuration` (in 32 bits); its quality is activity(i) / (e - b) x
// min(norm of the embedding / 10, 1).
std::vector<TimedSpeakerSegment> timedSegments(const std::vector<std::vector<float>>& frames,
                                               const SlidingWindow& window,
                                               const std::vector<std::vector<float>>& embeddings,
                                               const std::vector<std::string>& speakerIds,
                                               const std::vector<float>& activities, float minActiveFrames,
                                               float minSpeechDuration);

}  // namespace aurivox::detail
