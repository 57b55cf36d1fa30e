#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "aurivox/diarizer/offline/SegmentationOutput.h"
#include "aurivox/diarizer/offline/TimedEmbedding.h"
#include "aurivox/shared/AudioSampleSource.h"

namespace aurivox {

// What the first half of the offline pipeline hands to clustering.
struct PreparedDiarization {
    std::shared_ptr<const AudioSampleSource> audioSource;
    SegmentationOutput segmentation;
    std::vector<TimedEmbedding> timedEmbeddings;  // in the order the extractor produced them
    double audioLoadingSeconds = 0;  // 0 when the caller passed samples
    double segmentationSeconds = 0;
    double embeddingExtractionSeconds = 0;
    double prepareWallSeconds = 0;

    std::int64_t embeddingCount() const { return static_cast<std::int64_t>(timedEmbeddings.size()); }
};

}  // namespace aurivox
