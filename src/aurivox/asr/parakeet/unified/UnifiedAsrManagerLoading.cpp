/*
 * Loads the offline encoder, decoder, joint and vocabulary, either from a given folder or through
 * the model hub, and builds the RNN-T decoder and mel extractor on top of them. Both public routes
 * end in loadFolder, which takes no lock and relies on its caller holding mutex_.
 */
#include <set>
#include <string>

#include "aurivox/asr/parakeet/unified/UnifiedAsrManager.h"
#include "aurivox/asr/parakeet/unified/detail/UnifiedModelFiles.h"
#include "aurivox/modelnames/ParakeetUnified.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"

namespace aurivox {

namespace {

namespace fs = std::filesystem;
namespace names = ModelNames::ParakeetUnified;

}  // namespace

void UnifiedAsrManager::loadModels() { loadModels(std::nullopt, std::nullopt, {}); }

void UnifiedAsrManager::loadModels(const fs::path& from) {
    const std::lock_guard lock(mutex_);
    loadFolder(from);
}

// The lock is held for the whole hub call, so another load waits until this one has finished or
// thrown.
void UnifiedAsrManager::loadModels(const std::optional<fs::path>& to,
                                   const std::optional<platform::coreml::MLModelConfiguration>& configuration,
                                   const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    const std::lock_guard lock(mutex_);
    // A given configuration replaces the stored one for later loads too, while nullopt keeps the
    // current one. It must be set before the hub call, because loadFolder reads it for the
    // encoder.
    if (configuration) mlConfiguration_ = *configuration;
    const Repo repo(Repo::parakeetUnified);
    const fs::path root = to ? *to : MLModelConfigurationUtils::defaultModelsDirectory();
    const fs::path folder = root / repo.folderName();
    const std::set<std::string> required{std::string(names::offlineEncoderFile(encoderPrecision_)),
                                         std::string(names::decoderFile), std::string(names::jointDecisionFile),
                                         std::string(names::vocab)};
    const std::string_view variant = encoderPrecision_ == UnifiedEncoderPrecision::fp16 ? "offline-fp16" : "offline";
    ModelHub::loadWithRecovery(repo, root, required, variant, DownloadConfig::defaultConfig(), progressHandler,
                               [&] { loadFolder(folder); }, std::move(stop));
}

void UnifiedAsrManager::loadFolder(const fs::path& from) {
    logger_.info("Loading Parakeet Unified offline CoreML models from " + from.string() + "...");
    encoder_ = detail::loadUnifiedEncoder(from, std::string(names::offlineEncoderFile(encoderPrecision_)),
                                          encoderPrecision_, mlConfiguration_, logger_);
    decoder_ = detail::loadUnifiedCpuModel(from, names::decoderFile);
    jointDecision_ = detail::loadUnifiedCpuModel(from, names::jointDecisionFile);
    tokenizer_.emplace(from / names::vocab);
    // The RNN-T decoder holds its own pointers to both models, so it is rebuilt after they are
    // assigned; otherwise a reload would go on decoding with the old pair.
    rnntDecoder_.emplace(decoder_, jointDecision_, config_);
    // This length must match the buffer that transcribeWindow fills, which is also 15 × sampleRate
    // and not the slightly shorter layout window.
    melExtractor_ = UnifiedMelExtractor::make(config_.melFeatures, 15 * layout_.config.sampleRate);
    logger_.info("Parakeet Unified offline models loaded (15 s window, 2 s overlap).");
}

}  // namespace aurivox
