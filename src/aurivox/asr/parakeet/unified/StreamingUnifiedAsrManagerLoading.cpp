/*
 * Brings the models into the live recognizer, either from a given folder or through ModelHub,
 * which fetches what is absent first. Both public routes take mutex_ and end in loadFolder, which
 * replaces the models, tokenizer, decoder and front end one after the other. Buffered audio,
 * decoded text and frame positions are not touched.
 */
#include <set>
#include <string>

#include "aurivox/asr/parakeet/unified/StreamingUnifiedAsrManager.h"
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

void StreamingUnifiedAsrManager::loadModels() { loadModels(std::nullopt, std::nullopt, {}); }

void StreamingUnifiedAsrManager::loadModels(const fs::path& from) {
    const std::lock_guard lock(mutex_);
    loadFolder(from);
}

void StreamingUnifiedAsrManager::loadModels(const std::optional<fs::path>& to,
                                            const std::optional<platform::coreml::MLModelConfiguration>& configuration,
                                            const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    const std::lock_guard lock(mutex_);
    // Stored before the fetch because loadFolder reads the member; it stays in force for later
    // loads, even if this one fails.
    if (configuration) mlConfiguration_ = *configuration;
    const Repo repo(Repo::parakeetUnified);
    const fs::path root = to ? *to : MLModelConfigurationUtils::defaultModelsDirectory();
    const fs::path folder = root / repo.folderName();
    // The encoder's file name depends on both precision and context suffix, so a folder filled for
    // another latency can still lack the encoder needed here.
    const std::set<std::string> required{names::streamingEncoderFile(encoderPrecision_, config_.contextSuffix()),
                                         std::string(names::decoderFile), std::string(names::jointDecisionFile),
                                         std::string(names::vocab)};
    const std::optional<std::string_view> variant =
        encoderPrecision_ == UnifiedEncoderPrecision::fp16 ? std::optional<std::string_view>("fp16") : std::nullopt;
    // The callback goes to loadFolder rather than the public loadModels, because mutex_ is already
    // held and is not recursive. Other operations therefore wait until the whole download and load
    // have ended.
    ModelHub::loadWithRecovery(repo, root, required, variant, DownloadConfig::defaultConfig(), progressHandler,
                               [&] { loadFolder(folder); }, std::move(stop));
}

void StreamingUnifiedAsrManager::loadFolder(const fs::path& from) {
    logger_.info("Loading Parakeet Unified CoreML models from " + from.string() + "...");
    encoder_ = detail::loadUnifiedEncoder(from, names::streamingEncoderFile(encoderPrecision_, config_.contextSuffix()),
                                          encoderPrecision_, mlConfiguration_, logger_);
    decoder_ = detail::loadUnifiedCpuModel(from, names::decoderFile);
    jointDecision_ = detail::loadUnifiedCpuModel(from, names::jointDecisionFile);
    tokenizer_.emplace(from / names::vocab);
    // The old decoder's time has to be saved before emplace destroys it, or the summed model time
    // would drop back at a reload.
    if (rnntDecoder_) earlierDecoderSeconds_ += rnntDecoder_->predictionSeconds();
    rnntDecoder_.emplace(decoder_, jointDecision_, config_);
    // The front end is sized for a full window, the same length processWindow pads its input to.
    melExtractor_ = UnifiedMelExtractor::make(config_.melFeatures, config_.windowSamples());
    logger_.info("Parakeet Unified models loaded (latency " + std::to_string(config_.latencyMs()) + "ms).");
}

}  // namespace aurivox
