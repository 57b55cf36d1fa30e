/*
 * Brings the models, vocabulary and starting state into the engine. The public overloads take the
 * lock and end in loadFolder, either directly on a given folder or through the model hub, which
 * fetches the files first. loadFolder builds the decoder from the loaded models and then calls
 * resetStates, which reset() and cleanup() also reach through resetStream().
 */
#include <filesystem>

#include "aurivox/asr/parakeet/streaming/EncoderCacheManager.h"
#include "aurivox/asr/parakeet/streaming/eou/StreamingEouAsrManager.h"
#include "aurivox/modelnames/ParakeetEOU.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"

namespace aurivox {

namespace {

namespace fs = std::filesystem;
namespace names = ModelNames::ParakeetEOU;
using platform::coreml::MLModel;
using platform::coreml::MLMultiArrayDataType;

constexpr std::string_view fusedFile = "decoder_joint_decision_fused.mlmodelc";

}  // namespace

void StreamingEouAsrManager::loadModels() { loadModels(std::nullopt, std::nullopt, {}); }

void StreamingEouAsrManager::loadModels(const fs::path& from) {
    const std::lock_guard lock(mutex_);
    loadFolder(from);
}

void StreamingEouAsrManager::loadModels(const std::optional<fs::path>& to,
                                        const std::optional<platform::coreml::MLModelConfiguration>& configuration,
                                        const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    // Held through the download as well, so other locking calls wait until it ends.
    const std::lock_guard lock(mutex_);
    // Stored before anything is fetched, so it stays in force even if the load fails.
    if (configuration) configuration_ = *configuration;
    const fs::path base = to ? *to : MLModelConfigurationUtils::defaultModelsDirectory() / "parakeet-eou-streaming";
    const Repo repo = chunkSize_.repo();
    // The hub lays the variant down under its folder name below the base folder, so the
    // default folder names "parakeet-eou-streaming" twice.
    const fs::path folder = base / repo.folderName();
    // The load is passed as a function so that the hub can repeat it after a recovery. It calls
    // loadFolder because loadModels(from) would lock again.
    ModelHub::loadWithRecovery(repo, base, names::requiredModels(), std::nullopt, DownloadConfig::defaultConfig(),
                               progressHandler, [&] { loadFolder(folder); }, std::move(stop));
}

void StreamingEouAsrManager::loadFolder(const fs::path& from) {
    logger_.info("Loading CoreML models from " + from.string() + "...");
    streamingEncoder_ = MLModel::load(from / names::encoderFile, configuration_);
    decoder_ = MLModel::load(from / names::decoderFile, configuration_);
    joint_ = MLModel::load(from / names::jointFile, configuration_);
    // emplace destroys the old tokenizer first, so a vocabulary that cannot be read leaves none.
    tokenizer_.emplace(from / names::vocab);

    std::shared_ptr<MLModel> fused;
    if (environment_.value("AURI_EOU_FUSED") == "1") {
        if (fs::exists(from / fusedFile)) {
            fused = MLModel::load(from / fusedFile, configuration_);
            logger_.info("AURI_EOU_FUSED=1: using fused decoder+joint_decision (1 dispatch per RNNT step)");
        } else {
            logger_.warning("AURI_EOU_FUSED=1 set but " + std::string(fusedFile) + " not found in " + from.string() +
                            "; using reference decoder+joint path");
        }
    }
    // A null fused model selects the separate decoder and joint models.
    rnntDecoder_ = std::make_unique<RnntDecoder>(decoder_, joint_, std::move(fused));

    resetStates();
    // Samples queued before the load never reach the new models. Tokens, counters and the
    // end-of-utterance state are not cleared here; reset() does that.
    audioBuffer_.clear();
    logger_.info("Models loaded successfully.");
}

// Needs no loaded model, only chunkSize_. The shapes must match the encoder's cache inputs.
void StreamingEouAsrManager::resetStates() {
    preCache_ = EncoderCacheManager::createZeroArray({1, 128, chunkSize_.preCacheSize()}, MLMultiArrayDataType::float32);
    // The three arrays are made as a set before any is assigned, so a failure leaves all three old
    // ones in place.
    const auto caches = EncoderCacheManager::createInitialCaches({{17, 1, 70, 512}, {17, 1, 512, 8}, {1}});
    cacheLastChannel_ = caches.channel;
    cacheLastTime_ = caches.time;
    cacheLastChannelLen_ = caches.len;
}

}  // namespace aurivox
