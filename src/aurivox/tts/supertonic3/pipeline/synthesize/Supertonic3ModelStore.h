#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/SharedLoad.h"
#include "aurivox/tts/supertonic3/Supertonic3VectorEstimator.h"
#include "aurivox/tts/supertonic3/assets/Supertonic3Config.h"
#include "platform/coreml/MLComputeUnits.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

// Everything one Supertonic-3 engine loads from disk: the repository folder, the settings of
// its tts.json and the four models of the synthesis chain. The first loadIfNeeded() has the
// downloader fetch what is missing, reads tts.json, loads the text encoder, duration predictor
// and vocoder and, unless the Neural-Engine bucket option is chosen, the one vector estimator.
// With buckets each fixed-length vector estimator (128, 256 or 512 steps) is loaded the first
// time a chunk needs it and kept.
//
// Thread-safe: one lock guards the fields and is never held while files are fetched or models
// load, so other calls go on meanwhile. A loadIfNeeded() that arrives while another one runs
// waits for it and takes its outcome. Each model is kept as soon as it loaded: after a load
// that failed at the duration predictor the text encoder stays, a later loadIfNeeded() returns
// at once and durationPredictor() throws notInitialized. Models are handed out shared; a
// prediction runs outside the store.
class Supertonic3ModelStore {
public:
    using Model = std::shared_ptr<platform::coreml::MLModel>;

    // The model to run for a latent and the number of steps it takes.
    struct VectorEstimatorChoice {
        Model model;
        std::int64_t paddedLength = 0;
    };

    // Stores the values; nothing is fetched or loaded. No directory: the downloader's default
    // cache root.
    Supertonic3ModelStore(std::optional<std::filesystem::path> directory, platform::coreml::MLComputeUnits computeUnits,
                          Supertonic3VectorEstimator vectorEstimator);

    Supertonic3ModelStore(const Supertonic3ModelStore&) = delete;
    Supertonic3ModelStore& operator=(const Supertonic3ModelStore&) = delete;

    // Fetches and loads, once the text encoder is not loaded; otherwise returns at once. The
    // downloader's errors pass through; a model file that is missing is
    // Supertonic3Error::modelFileNotFound, one that does not load corruptedModel. A tts.json
    // that cannot be read or decoded is only logged (warning), the settings in force stay.
    // `stop` cancels a fetch, or the wait for another caller's load.
    void loadIfNeeded(std::stop_token stop = {});

    // The loaded model, or Supertonic3Error::notInitialized.
    Model textEncoder() const;
    Model durationPredictor() const;
    Model vocoder() const;

    // For a latent of `latentLength` steps: the dynamic estimator at that length, or the first
    // bucket of at least that length (loaded on first use, CPU and Neural Engine, CPU only when
    // the store runs CPU only). Longer than 512 steps with buckets: inferenceFailed
    // ("vector_estimator"). Before a load: notInitialized; a bucket's load errors as above.
    VectorEstimatorChoice vectorEstimator(std::int64_t latentLength);

    // The repository folder (kept by unload()), or notInitialized.
    std::filesystem::path repoDir() const;
    // The repository folder + "unicode_indexer.json", or notInitialized.
    std::filesystem::path unicodeIndexerURL() const;

    // Drops every model, buckets included; the repository folder and the settings stay, so a
    // later loadIfNeeded() goes through the downloader and loads again.
    void unload();

    // The settings in force: the built-in defaults until a tts.json was read.
    Supertonic3Config config() const;

    // Every model loaded now, buckets included (for the owner's diagnostics and measurements).
    std::vector<Model> loadedModels() const;

    platform::coreml::MLComputeUnits computeUnits() const { return computeUnits_; }
    const Supertonic3VectorEstimator& vectorEstimatorOption() const { return veOption_; }

private:
    void load(std::stop_token stop);
    void readConfig(const std::filesystem::path& repoDirectory);
    Model loadModel(const std::filesystem::path& repoDirectory, const std::string& fileName,
                    const platform::coreml::MLModelConfiguration& configuration) const;
    // The units of the vector estimator: `preferred`, or cpuOnly when the store runs CPU only.
    platform::coreml::MLComputeUnits estimatorUnits(platform::coreml::MLComputeUnits preferred) const;

    const AppLogger logger_;
    const std::optional<std::filesystem::path> directory_;
    const platform::coreml::MLComputeUnits computeUnits_;
    const Supertonic3VectorEstimator veOption_;

    mutable std::mutex mutex_;
    SharedLoad sharedLoad_;
    std::optional<std::filesystem::path> repoDirectory_;
    Model textEncoderModel_;
    Model durationPredictorModel_;
    Model vocoderModel_;
    Model vectorEstimatorModel_;
    std::map<std::int64_t, Model> bucketModels_;
    Supertonic3Config config_ = Supertonic3Config::defaults();
};

}  // namespace aurivox
