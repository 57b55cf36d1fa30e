#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>

#include "aurivox/diarizer/sortformer/OfflineSortformerConfig.h"
#include "aurivox/diarizer/sortformer/OfflineSortformerModels.h"
#include "aurivox/diarizer/timeline/DiarizerTimeline.h"
#include "aurivox/diarizer/timeline/DiarizerTimelineConfig.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioMelSpectrogram.h"
#include "aurivox/shared/download/DownloadProgress.h"

namespace aurivox {

// Diarizes whole recordings with the offline Sortformer model: the log-mel features are cut
// into windows of 3,072 mel frames that overlap by overlapOutputFrames output frames, each
// window's slots are matched to the global track over the overlap, and overlapping frames
// hold the average of both windows. Every call returns a new, finished timeline.
//
// Threads: one lock guards the models and is held for the whole of each processComplete, so
// calls on one diarizer run one after another; loading runs without it.
class OfflineSortformerDiarizer {
public:
    using MLComputeUnits = platform::coreml::MLComputeUnits;

    explicit OfflineSortformerDiarizer(OfflineSortformerConfig config = OfflineSortformerConfig::offlineV2_1(),
                                       std::optional<DiarizerTimelineConfig> timelineConfig = std::nullopt);

    const OfflineSortformerConfig& config() const { return config_; }
    const DiarizerTimelineConfig& timelineConfig() const { return timelineConfig_; }
    bool isAvailable() const;

    void initialize(const std::filesystem::path& modelPath, MLComputeUnits computeUnits = MLComputeUnits::all);
    void initializeFromHuggingFace(MLComputeUnits computeUnits = MLComputeUnits::all,
                                   const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});
    void initialize(OfflineSortformerModels models);

    // Samples at the source rate (absent: config().sampleRate). Without models
    // SortformerError(notInitialized), even for empty input; empty or too short audio gives
    // an empty timeline.
    std::shared_ptr<DiarizerTimeline> processComplete(std::span<const float> samples,
                                                      std::optional<double> sourceSampleRate = std::nullopt);
    std::shared_ptr<DiarizerTimeline> processComplete(const std::filesystem::path& audioFile);

private:
    AppLogger logger_;
    const OfflineSortformerConfig config_;
    const DiarizerTimelineConfig timelineConfig_;
    AudioMelSpectrogram melSpectrogram_;
    mutable std::mutex lock_;
    std::optional<OfflineSortformerModels> models_;
};

}  // namespace aurivox
