#pragma once

#include <map>
#include <string>

#include "platform/foundation/Json.h"

namespace aurivox {

// Seconds spent in each stage of one diarization, with the two totals computed from them.
class PipelineTimings {
public:
    PipelineTimings() = default;  // all zero
    // totalInferenceSeconds = segmentation + embedding extraction + speaker clustering;
    // totalProcessingSeconds = the sum of all six stages.
    PipelineTimings(double modelCompilationSeconds, double audioLoadingSeconds, double segmentationSeconds,
                    double embeddingExtractionSeconds, double speakerClusteringSeconds, double postProcessingSeconds);

    double modelCompilationSeconds() const { return modelCompilationSeconds_; }
    double audioLoadingSeconds() const { return audioLoadingSeconds_; }
    double segmentationSeconds() const { return segmentationSeconds_; }
    double embeddingExtractionSeconds() const { return embeddingExtractionSeconds_; }
    double speakerClusteringSeconds() const { return speakerClusteringSeconds_; }
    double postProcessingSeconds() const { return postProcessingSeconds_; }
    double totalInferenceSeconds() const { return totalInferenceSeconds_; }
    double totalProcessingSeconds() const { return totalProcessingSeconds_; }

    // Each of the six stage names ("Model Compilation", "Audio Loading", "Segmentation",
    // "Embedding Extraction", "Speaker Clustering", "Post Processing") to its share of the
    // total processing time in percent; empty when that total is not above 0.
    std::map<std::string, double> stagePercentages() const;
    // The name of the slowest stage; on a tie the earlier stage in the order above.
    std::string bottleneckStage() const;

    // Keyed record with the eight field names as keys, all required; the totals are read as
    // stored, not recomputed. Encoding a non-finite number and decoding a missing or
    // mistyped member throw JsonError.
    platform::foundation::Json toJson() const;
    static PipelineTimings fromJson(const platform::foundation::Json& json);

    bool operator==(const PipelineTimings&) const = default;

private:
    double modelCompilationSeconds_ = 0;
    double audioLoadingSeconds_ = 0;
    double segmentationSeconds_ = 0;
    double embeddingExtractionSeconds_ = 0;
    double speakerClusteringSeconds_ = 0;
    double postProcessingSeconds_ = 0;
    double totalInferenceSeconds_ = 0;
    double totalProcessingSeconds_ = 0;
};

}  // namespace aurivox
