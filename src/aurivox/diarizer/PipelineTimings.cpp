/*
 * Keeps six stage durations and two totals, and derives a percentage breakdown and the slowest
 * stage from them. The totals are computed once, in the constructor, and stored beside the stages;
 * the JSON form carries them too, so a decoded record reports the totals it was saved with. Both
 * derived views read the same stage table, which keeps their names identical.
 */
#include "aurivox/diarizer/PipelineTimings.h"

#include <array>
#include <utility>

#include "aurivox/shared/detail/RecordCoding.h"
#include "platform/foundation/JsonRead.h"

namespace aurivox {

using platform::foundation::Json;
using platform::foundation::JsonRead;

namespace {

// The six stages in their fixed order.
std::array<std::pair<const char*, double>, 6> stages(const PipelineTimings& t) {
    // The order matters to bottleneckStage, which resolves ties by position, and the names are the
    // keys that stagePercentages returns.
    return {{{"Model Compilation", t.modelCompilationSeconds()},
             {"Audio Loading", t.audioLoadingSeconds()},
             {"Segmentation", t.segmentationSeconds()},
             {"Embedding Extraction", t.embeddingExtractionSeconds()},
             {"Speaker Clustering", t.speakerClusteringSeconds()},
             {"Post Processing", t.postProcessingSeconds()}}};
}

}  // namespace

// Stages of 1, 2, 3, 4, 2 and 0 seconds give an inference total of 3 + 4 + 2 = 9 and a processing
// total of 12. The sums use the parameters, not the members, so they do not depend on the order in
// which members are initialised.
PipelineTimings::PipelineTimings(double modelCompilationSeconds, double audioLoadingSeconds, double segmentationSeconds,
                                 double embeddingExtractionSeconds, double speakerClusteringSeconds,
                                 double postProcessingSeconds)
    : modelCompilationSeconds_(modelCompilationSeconds),
      audioLoadingSeconds_(audioLoadingSeconds),
      segmentationSeconds_(segmentationSeconds),
      embeddingExtractionSeconds_(embeddingExtractionSeconds),
      speakerClusteringSeconds_(speakerClusteringSeconds),
      postProcessingSeconds_(postProcessingSeconds),
      totalInferenceSeconds_(segmentationSeconds + embeddingExtractionSeconds + speakerClusteringSeconds),
      totalProcessingSeconds_(modelCompilationSeconds + audioLoadingSeconds + segmentationSeconds +
                              embeddingExtractionSeconds + speakerClusteringSeconds + postProcessingSeconds) {}

std::map<std::string, double> PipelineTimings::stagePercentages() const {
    std::map<std::string, double> percentages;
    // Written as a negated comparison so that a NaN total is caught along with zero and negative
    // ones, before it is used as a divisor.
    if (!(totalProcessingSeconds_ > 0)) return percentages;
    // With 3 seconds of segmentation in a total of 12, the share is 25. The map sorts by name, so
    // iterating over the result does not follow the pipeline order.
    for (const auto& [name, seconds] : stages(*this)) percentages[name] = seconds / totalProcessingSeconds_ * 100;
    return percentages;
}

std::string PipelineTimings::bottleneckStage() const {
    const auto all = stages(*this);
    auto slowest = all.front();
    // The strict comparison lets a later stage win only when it is really slower; when all six are
    // zero the answer is "Model Compilation".
    for (const auto& stage : all)
        if (stage.second > slowest.second) slowest = stage;
    return slowest.first;
}

// Each key is also handed to finiteNumber beside its value, so the two spellings on a line must
// change together, and with them the one in fromJson.
Json PipelineTimings::toJson() const {
    return Json{
        {"modelCompilationSeconds", detail::finiteNumber(modelCompilationSeconds_, "modelCompilationSeconds")},
        {"audioLoadingSeconds", detail::finiteNumber(audioLoadingSeconds_, "audioLoadingSeconds")},
        {"segmentationSeconds", detail::finiteNumber(segmentationSeconds_, "segmentationSeconds")},
        {"embeddingExtractionSeconds", detail::finiteNumber(embeddingExtractionSeconds_, "embeddingExtractionSeconds")},
        {"speakerClusteringSeconds", detail::finiteNumber(speakerClusteringSeconds_, "speakerClusteringSeconds")},
        {"postProcessingSeconds", detail::finiteNumber(postProcessingSeconds_, "postProcessingSeconds")},
        {"totalInferenceSeconds", detail::finiteNumber(totalInferenceSeconds_, "totalInferenceSeconds")},
        {"totalProcessingSeconds", detail::finiteNumber(totalProcessingSeconds_, "totalProcessingSeconds")}};
}

// Fills the private fields of an all-zero object instead of calling the six-value constructor,
// which would recompute the totals and could disagree with the stored ones. A member that fails to
// decode throws, and the half-filled object is discarded.
PipelineTimings PipelineTimings::fromJson(const Json& json) {
    JsonRead::requireObject(json, "PipelineTimings");
    PipelineTimings timings;
    timings.modelCompilationSeconds_ = JsonRead::required<double>(json, "modelCompilationSeconds");
    timings.audioLoadingSeconds_ = JsonRead::required<double>(json, "audioLoadingSeconds");
    timings.segmentationSeconds_ = JsonRead::required<double>(json, "segmentationSeconds");
    timings.embeddingExtractionSeconds_ = JsonRead::required<double>(json, "embeddingExtractionSeconds");
    timings.speakerClusteringSeconds_ = JsonRead::required<double>(json, "speakerClusteringSeconds");
    timings.postProcessingSeconds_ = JsonRead::required<double>(json, "postProcessingSeconds");
    timings.totalInferenceSeconds_ = JsonRead::required<double>(json, "totalInferenceSeconds");
    timings.totalProcessingSeconds_ = JsonRead::required<double>(json, "totalProcessingSeconds");
    return timings;
}

}  // namespace aurivox
