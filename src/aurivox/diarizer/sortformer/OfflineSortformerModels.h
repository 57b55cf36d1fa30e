#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "aurivox/diarizer/sortformer/OfflineSortformerConfig.h"
#include "aurivox/shared/ANEMemoryOptimizer.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLComputeUnits.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The offline Sortformer model ("mel" [1, 128, 3072] mel-major and "mel_length" [1] in,
// "speaker_preds" out) and its two input arrays, reused for every window. Copies share the
// model and the arrays, so one model set runs one window at a time.
struct OfflineSortformerModels {
    using MLModel = platform::coreml::MLModel;
    using MLMultiArray = platform::coreml::MLMultiArray;
    using MLComputeUnits = platform::coreml::MLComputeUnits;

    std::shared_ptr<MLModel> mainModel;
    double compilationDuration = 0;
    OfflineSortformerConfig config;
    std::shared_ptr<ANEMemoryOptimizer> memoryOptimizer;
    std::shared_ptr<MLMultiArray> melArray;
    std::shared_ptr<MLMultiArray> melLengthArray;

    // Allocation failures are thrown.
    OfflineSortformerModels(OfflineSortformerConfig config, std::shared_ptr<MLModel> main, double compilationDuration);

    // A local bundle; anything not named "*.mlmodelc" is compiled first (into a temporary
    // folder that is removed once the model is loaded). Errors are thrown unchanged.
    static OfflineSortformerModels load(const OfflineSortformerConfig& config, const std::filesystem::path& modelPath,
                                        MLComputeUnits computeUnits = MLComputeUnits::all);
    // The precision's offline bundle through the model hub (repository "sortformer" under the
    // cache directory, default Application Support/Aurivox/Models).
    static OfflineSortformerModels loadFromHuggingFace(const OfflineSortformerConfig& config,
                                                       const std::optional<std::filesystem::path>& cacheDirectory = std::nullopt,
                                                       MLComputeUnits computeUnits = MLComputeUnits::all,
                                                       const DownloadProgress::Handler& progressHandler = {},
                                                       std::stop_token stop = {});

    // One window of frame-major features (melFeatures per frame): the first
    // min(windowMelFrames, validMelFrames) frames go in, the rest of the window is zero.
    // Returns "speaker_preds" flattened (frame, then slot). SortformerError(inferenceFailed)
    // "Missing speaker_preds" without that output; model errors are thrown unchanged.
    std::vector<float> runOffline(std::span<const float> melTimeMajor, std::int64_t validMelFrames) const;
};

}  // namespace aurivox
