#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>

#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

// The chunked diarizer's two models, "pyannote_segmentation.mlmodelc" and
// "wespeaker_v2.mlmodelc", and the ways to obtain them. Copies share the model objects.
// Every call loads afresh and returns new models; nothing is kept between calls.
struct DiarizerModels {
    using MLModel = platform::coreml::MLModel;
    using MLModelConfiguration = platform::coreml::MLModelConfiguration;

    std::shared_ptr<MLModel> segmentationModel;
    std::shared_ptr<MLModel> embeddingModel;
    // Seconds from the start of the obtaining call until both models were loaded: through the
    // hub this includes any download, a failed first attempt and its repair.
    double compilationDuration = 0;

    // The two bundle names.
    static const std::set<std::string>& requiredModelNames();

    // Through the model hub: the repository folder's parent plus "speaker-diarization" (the
    // folder's own last component is not used) is made complete, downloading what is missing,
    // and both models are loaded with the configuration's compute units only. A damaged cache
    // is deleted and fetched once more unless the hub is offline; cancellations and transient
    // network errors keep it. `folder` absent: defaultModelsDirectory(); `configuration`
    // absent: defaultConfiguration(). Throws the hub's errors, and
    // DiarizerError(modelDownloadFailed) when the hub's result lacks one of the models.
    static DiarizerModels download(const std::optional<std::filesystem::path>& folder = std::nullopt,
                                   const std::optional<MLModelConfiguration>& configuration = std::nullopt,
                                   const DownloadProgress::Handler& progressHandler = {},
                                   std::stop_token stop = {});
    // The same as download.
    static DiarizerModels load(const std::optional<std::filesystem::path>& folder = std::nullopt,
                               const std::optional<MLModelConfiguration>& configuration = std::nullopt,
                               const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});
    static DiarizerModels downloadIfNeeded(const std::optional<std::filesystem::path>& folder = std::nullopt,
                                           const std::optional<MLModelConfiguration>& configuration = std::nullopt,
                                           const DownloadProgress::Handler& progressHandler = {},
                                           std::stop_token stop = {});

    // Two compiled bundles the caller already has, loaded with the whole configuration (absent:
    // defaultConfiguration()); no hub, no download, no repair. The first load error is thrown.
    static DiarizerModels load(const std::filesystem::path& localSegmentationModel,
                               const std::filesystem::path& localEmbeddingModel,
                               const std::optional<MLModelConfiguration>& configuration = std::nullopt);

    // Application Support/Aurivox/Models/speaker-diarization.
    static std::filesystem::path defaultModelsDirectory();
    // Low-precision accumulation allowed; cpuAndNeuralEngine when the environment has a
    // variable CI (any value, even empty), else all.
    static MLModelConfiguration defaultConfiguration();
};

}  // namespace aurivox
