#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/SharedLoad.h"
#include "platform/coreml/MLComputeUnits.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// The StyleTTS 2 engine's Core ML models. loadIfNeeded() makes sure the eight default models are
// on disk (StyleTTS2ResourceDownloader) and loads each with its stage's compute units; the BERT
// and diffusion-sampler models of a token-length bucket (64, 128, 256) are fetched and loaded
// the first time an input needs that bucket, and kept until unload(). With the store's compute
// units cpuOnly every model, buckets included, loads cpuOnly.
//
// Thread-safe: one lock guards the fields and is never held while files are fetched or models
// load, so other calls go on meanwhile. A loadIfNeeded() that arrives while another one runs
// waits for it and takes its outcome. Models loaded before a failed load stay, but the store
// counts as loaded only once all eight are there, so the next loadIfNeeded() loads the missing
// ones. Two requests for one new bucket may both fetch and load it; the later model stays.
//
// Errors are StyleTTS2Error: modelFileNotFound, corruptedModel, noBucketAvailable,
// notInitialized, and the downloader's (downloadFailed, file-system errors, CancellationError).
class StyleTTS2ModelStore {
public:
    using Model = std::shared_ptr<platform::coreml::MLModel>;

    // Stores the values; loads nothing. No directory: the synthesis cache's models folder.
    StyleTTS2ModelStore(std::optional<std::filesystem::path> directory, platform::coreml::MLComputeUnits computeUnits);

    StyleTTS2ModelStore(const StyleTTS2ModelStore&) = delete;
    StyleTTS2ModelStore& operator=(const StyleTTS2ModelStore&) = delete;

    // Fetches what is missing and loads the eight default models in order, text encoder first;
    // returns at once, logging nothing, once all are loaded. Blocks while files are fetched;
    // `stop` cancels the fetch or the wait for another caller's load.
    void loadIfNeeded(std::stop_token stop = {});

    // The default models; notInitialized while absent.
    Model textEncoder() const;
    Model bert() const;
    Model refEncoder() const;
    Model fusedDiffusionSampler() const;
    Model durationPredictor() const;
    Model fusedF0nHarSource() const;
    Model decoderPre() const;
    Model decoderUpsample() const;

    // The default model for up to 57 tokens (any count below 58, 0 and negative ones included),
    // else the smallest bucket's, fetched and loaded on first use. Blocks while a bucket is
    // fetched. Before loadIfNeeded(): notInitialized.
    Model bertModel(std::int64_t tokenCount, std::stop_token stop = {});
    Model samplerModel(std::int64_t tokenCount, std::stop_token stop = {});

    // The first of 64, 128, 256 that holds the count; noBucketAvailable beyond 256.
    static int resolveBucket(std::int64_t tokenCount);

    // The model folder (<root>/"styletts2"); notInitialized before loadIfNeeded() found it.
    std::filesystem::path repoDir() const;

    // Drops every model and both bucket maps; the folder and settings stay.
    void unload();

    // The buckets whose BERT (or sampler) model is loaded, ascending.
    std::vector<int> loadedBertBuckets() const;
    std::vector<int> loadedSamplerBuckets() const;

    platform::coreml::MLComputeUnits computeUnits() const { return computeUnits_; }

private:
    enum class Stage { textEncoder, bert, refEncoder, sampler, durationPredictor, f0nHarSource, decoderPre, decoderUpsample };
    static constexpr std::size_t stageCount = 8;

    struct StageFile {
        Stage stage;
        std::string_view file;
        platform::coreml::MLComputeUnits units;
    };
    static const StageFile stageFiles[stageCount];

    bool isLoadedLocked() const;
    void load(std::stop_token stop);
    Model stageModel(Stage stage) const;
    Model bucketModel(std::int64_t tokenCount, bool sampler, std::stop_token stop);
    Model loadModel(const std::filesystem::path& folder, std::string_view file,
                    platform::coreml::MLComputeUnits units) const;
    platform::coreml::MLComputeUnits effective(platform::coreml::MLComputeUnits units) const;

    const AppLogger logger_;
    const std::optional<std::filesystem::path> directory_;
    const platform::coreml::MLComputeUnits computeUnits_;

    mutable std::mutex mutex_;
    SharedLoad loads_;

    Model models_[stageCount];
    std::map<int, Model> bucketBertModels_;
    std::map<int, Model> bucketSamplerModels_;
    std::optional<std::filesystem::path> repoDirectory_;
};

}  // namespace aurivox
