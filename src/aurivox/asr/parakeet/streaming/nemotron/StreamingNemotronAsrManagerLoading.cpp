/*
 * Brings a model folder into the recognizer, downloading it first if asked, and proves the encoder
 * works before the load counts as done. The public overloads take the lock and end in
 * loadFolder(), which reads the configuration first because the front end, the state arrays and
 * the probe are all sized from it. The caches must exist before the probe runs, so resetStates()
 * comes between loading and probing. resetStates() also serves resetStream() between streams.
 */
#include <filesystem>

#include "aurivox/asr/parakeet/streaming/EncoderCacheManager.h"
#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronAsrManager.h"
#include "aurivox/modelnames/NemotronStreaming.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox {

namespace {

namespace fs = std::filesystem;
namespace names = ModelNames::NemotronStreaming;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLModel;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

}  // namespace

// Uses the default models folder, keeps the current mlConfiguration_ and reports no progress.
void StreamingNemotronAsrManager::loadModels() { loadModels(std::nullopt, std::nullopt, {}); }

// The lock is taken here and not in loadFolder(), because the downloading overload calls
// loadFolder() with the lock already held.
void StreamingNemotronAsrManager::loadModels(const fs::path& from) {
    const std::lock_guard lock(mutex_);
    loadFolder(from);
}

void StreamingNemotronAsrManager::loadModels(
    const std::optional<fs::path>& to, const std::optional<platform::coreml::MLModelConfiguration>& configuration,
    const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    // Held through the download as well, so other calls that need the lock wait until the load has
    // ended.
    const std::lock_guard lock(mutex_);
    // Stored before anything is fetched, so the new configuration stays even if the load then
    // fails.
    if (configuration) mlConfiguration_ = *configuration;
    const Repo repo = requestedChunkSize_ ? requestedChunkSize_->repo() : Repo(Repo::nemotronStreaming2240);
    const fs::path root = to ? *to : MLModelConfigurationUtils::defaultModelsDirectory();
    const fs::path folder = root / repo.folderName();
    // The fused model and metadata.json are not listed, since loadFolder() can do without either.
    const std::set<std::string> required{std::string(names::encoderInt8File), std::string(names::decoderFile),
                                         std::string(names::jointFile), std::string(names::tokenizer)};
    // The callback may run a second time during recovery, so loadFolder() has to cope with members
    // left by an attempt that failed halfway. An exception from the encoder probe also passes
    // through here.
    ModelHub::loadWithRecovery(repo, root, required, std::nullopt, DownloadConfig::defaultConfig(), progressHandler,
                               [&] { loadFolder(folder); }, std::move(stop));
}

void StreamingNemotronAsrManager::loadFolder(const fs::path& from) {
    logger_.info("Loading Nemotron CoreML models from " + from.string() + "...");
    // Without metadata.json, config_ stays as it was before the call.
    if (fs::exists(from / names::metadata)) {
        NemotronStreamingConfig read = NemotronStreamingConfig::fromFile(from / names::metadata);
        // Nothing is sized from a record that could not work.
        read.checkUsable();
        // Replaced only after the check, so a record rejected there leaves the previous config_ in
        // place.
        config_ = std::move(read);
        logger_.info("Loaded config: " + std::to_string(config_.chunkMs) + "ms chunks, " +
                     std::to_string(config_.chunkMelFrames) + " mel frames");
    }
    melExtractor_ = NemotronMelExtractor::standard(config_.melFeatures);
    encoder_ = MLModel::load(from / names::encoderInt8File, mlConfiguration_);
    decoder_ = MLModel::load(from / names::decoderFile, mlConfiguration_);
    joint_ = MLModel::load(from / names::jointFile, mlConfiguration_);
    if (fs::exists(from / names::decoderJointFile)) {
        decoderJoint_ = MLModel::load(from / names::decoderJointFile, mlConfiguration_);
        logger_.info("Loaded fused decoder_joint (B1) \u2014 merged inner-loop path enabled");
    }
    tokenizer_.emplace(from / names::tokenizer);
    resetStates();
    if (!encoderProducesNonZeroOutput()) {
        throw ASRError::encoderInstantiationFailed(
            "Nemotron int8 encoder returned all-zero output on a load-time probe \u2014 the encoder model did not "
            "load as a working network; re-download or update the encoder model.");
    }
    // The stream starts on fresh arrays, not on those given to the probe.
    resetStates();
    logger_.info("Nemotron models loaded successfully (" + std::to_string(config_.chunkMs) + "ms chunks).");
}

// Rebuilds only what the networks carry from chunk to chunk. Tokens, timings and
// absoluteFrameBase_ are not touched, so loading models does not restart token times;
// resetStream() clears those itself.
void StreamingNemotronAsrManager::resetStates() {
    const auto caches = EncoderCacheManager::createInitialCaches({config_.cacheChannelShape, config_.cacheTimeShape, {1}});
    cacheChannel_ = caches.channel;
    cacheTime_ = caches.time;
    cacheLen_ = caches.len;
    // The encoder's cache length after a reset is 1, not 0.
    cacheLen_->setValue(0, 1);
    // Null marks that no chunk has come before; processChunk() sets it after its first encoder
    // run.
    melCache_.reset();
    const std::vector<std::int64_t> state{config_.decoderLayers, 1, config_.decoderHidden};
    hState_ = EncoderCacheManager::createZeroArray(state, MLMultiArrayDataType::float32);
    cState_ = EncoderCacheManager::createZeroArray(state, MLMultiArrayDataType::float32);
    // The first prediction of a stream has no earlier token, so the blank id is fed in its place.
    lastToken_ = config_.blankIdx;
}

// Runs the encoder once on made-up features and the current caches. The output caches are ignored,
// so the probe does not advance the stream's state.
bool StreamingNemotronAsrManager::encoderProducesNonZeroOutput() {
    if (!encoder_ || !cacheChannel_ || !cacheTime_ || !cacheLen_) throw ASRError::notInitialized();
    // An encoder whose accelerator program failed to instantiate answers zeros to anything.
    const auto mel = MLMultiArray::make({1, config_.melFeatures, config_.totalMelFrames}, MLMultiArrayDataType::float32);
    auto* values = static_cast<float*>(mel->dataPointer());
    // The values climb from 0.10 at k = 0 to 0.26 at k = 16 and start again at k = 17. None is
    // zero, so a silent input cannot be the reason for an all-zero answer.
    for (std::int64_t k = 0; k < mel->count(); ++k) values[k] = static_cast<float>(k % 17) * 0.01f + 0.1f;
    const auto output = predict(*encoder_, MLDictionaryFeatureProvider({
                                               {"mel", MLFeatureValue(mel)},
                                               {"mel_length", MLFeatureValue(detail::int32Array({1}, config_.totalMelFrames))},
                                               {"cache_channel", MLFeatureValue(cacheChannel_)},
                                               {"cache_time", MLFeatureValue(cacheTime_)},
                                               {"cache_len", MLFeatureValue(cacheLen_)},
                                           }));
    const auto encoded = detail::outputArray(*output, "encoded");
    if (!encoded) throw ASRError::processingFailed("Encoder probe produced no `encoded` output");
    // Stops at the first non-zero value. An output with no elements returns false and so fails the
    // load like an all-zero one.
    for (std::int64_t i = 0; i < encoded->count(); ++i)
        if (encoded->value(i) != 0) return true;
    return false;
}

}  // namespace aurivox
