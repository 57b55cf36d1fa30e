/*
 * Finds or downloads a model variant, loads it once into a bundle, and sets up recognizers from
 * that bundle. downloadVariant returns the folder, preloadShared loads and checks what is in it,
 * and loadFromShared points one recognizer at the result. Models and tokenizer are shared between
 * recognizers, while mel extractors, encoder state, caches and step buffers belong to each one. A
 * folder must offer at least one complete way to decode, or the preload throws.
 */
#include <filesystem>
#include <system_error>

#include "aurivox/Repo.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"
#include "aurivox/modelnames/NemotronMultilingualStreaming.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/MLModelExtensions.h"
#include "aurivox/shared/StringUtils.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

namespace fs = std::filesystem;
namespace names = ModelNames::NemotronMultilingualStreaming;
using platform::coreml::MLModel;
using platform::coreml::MLModelConfiguration;

AppLogger sharedLogger() { return AppLogger(LogCategory::streamingNemotronMultilingualAsrManager); }

// An optional shared model: the compiled bundle, else the package compiled for this load
// alone; none when neither exists.
std::shared_ptr<MLModel> loadOptionalShared(const fs::path& folder, std::string_view base,
                                            const MLModelConfiguration& configuration, const AppLogger& logger) {
    const std::string compiled = std::string(base) + ".mlmodelc";
    const std::string package = std::string(base) + ".mlpackage";
    // Once the compiled bundle exists the package is not tried, even if loading the bundle fails.
    if (fs::exists(folder / compiled)) {
        auto model = MLModel::load(folder / compiled, configuration);
        logger.info("Loaded shared " + compiled);
        return model;
    }
    if (fs::exists(folder / package)) {
        auto model = loadCompiledPackage(folder / package, configuration);
        logger.info("Compiled + loaded shared " + package);
        return model;
    }
    // Absence is not an error here; preloadShared judges whether the models it found make up a
    // usable set.
    return nullptr;
}

}  // namespace

// For a model that cannot be done without: the compiled form is preferred, then the package, and
// it throws when neither is there.
std::shared_ptr<MLModel> StreamingNemotronMultilingualAsrManager::loadShared(const fs::path& directory,
                                                                             std::string_view compiledName,
                                                                             std::string_view packageName,
                                                                             const MLModelConfiguration& configuration) {
    if (fs::exists(directory / compiledName)) return MLModel::load(directory / compiledName, configuration);
    if (fs::exists(directory / packageName)) return loadCompiledPackage(directory / packageName, configuration);
    throw ASRError::processingFailed("Neither " + std::string(compiledName) + " nor " + std::string(packageName) +
                                     " found in " + directory.string());
}

// Metadata is read and checked before any model is loaded, so a wrong folder fails quickly. What
// it returns holds no stream state and can serve several recognizers.
SharedNemotronMultilingualModels StreamingNemotronMultilingualAsrManager::preloadShared(
    const fs::path& from, const std::optional<MLModelConfiguration>& configuration,
    const platform::foundation::Environment& environment) {
    const AppLogger logger = sharedLogger();
    SharedNemotronMultilingualModels shared;
    // Without a configuration from the caller, the models run on the CPU and the Neural Engine. It
    // is stored in the bundle, so recognizers take over the same one.
    shared.mlConfiguration = configuration ? *configuration
                                           : MLModelConfigurationUtils::defaultConfiguration(
                                                 platform::coreml::MLComputeUnits::cpuAndNeuralEngine);
    const MLModelConfiguration& base = shared.mlConfiguration;
    logger.info("Preloading shared Nemotron multilingual models from " + from.string() + "...");
    const fs::path metadata = from / names::metadata;
    if (!fs::exists(metadata)) throw ASRError::processingFailed("metadata.json not found at " + metadata.string() + ".");
    shared.config = NemotronMultilingualStreamingConfig(metadata);
    // Values such as blankIdx, defaultPromptId and totalMelFrames are cast to 32 bits later on, so
    // their range is checked once here.
    requireInt32Fields(shared.config);
    logger.info("Loaded multilingual config: " + std::to_string(shared.config.chunkMs) + "ms chunks, vocab=" +
                std::to_string(shared.config.vocabSize) + ", " + std::to_string(shared.config.numPrompts) + " prompts");

    shared.encoder = loadShared(from, names::encoderFile, names::encoderPackage, base);
    // Just the fact is recorded. The state itself holds one stream's caches, so each recognizer
    // makes its own.
    if (!shared.encoder->modelDescription().stateDescriptionsByName.empty()) {
        shared.encoderIsStateful = true;
        logger.info("Encoder has MLState \u2014 per-stream state will be allocated on consumer init");
    }
    // These two are the bare pair; either may be missing at this point, and the checks below
    // decide whether that matters.
    shared.decoder = loadOptionalShared(from, names::decoder, base, logger);
    shared.joint = loadOptionalShared(from, names::joint, base, logger);
    shared.decoderJointArgmax = loadOptionalShared(from, names::decoderJointArgmax, base, logger);
    // The fused models are tried in order of preference, each loaded when the ones before it are
    // absent, so at most one of the three takes up memory.
    if (!shared.decoderJointArgmax)
        shared.decoderJointNoEncProj = loadOptionalShared(from, names::decoderJointNoEncProj, base, logger);
    if (!shared.decoderJointArgmax && !shared.decoderJointNoEncProj)
        shared.decoderJoint = loadOptionalShared(from, names::decoderJoint, base, logger);
    // Worked out whether or not the batched joint is there.
    const MLModelConfiguration batched = computeUnitOverride("AURIVOX_JOINT_BATCHED_CU", base, logger, environment);
    // Loaded with its own configuration, since its compute units can be set apart from those of
    // the other models.
    shared.jointNoEncProjBatched = loadOptionalShared(from, names::jointNoEncProjBatched, batched, logger);

    // A bare decoder without its joint, or the other way round, does not count as a way to decode.
    const bool fused = shared.decoderJoint || shared.decoderJointArgmax || shared.decoderJointNoEncProj;
    const bool bare = shared.decoder && shared.joint;
    if (!fused && !bare)
        throw ASRError::processingFailed("No decode path in " + from.string() +
                                         ": provide a fused decoder_joint (B1/B3) or both bare decoder.mlmodelc + "
                                         "joint.mlmodelc.");
    // The batched joint asks for the bare pair even when a fused model is there, so a folder with
    // the batched and fused models alone is refused here instead of failing during a stream.
    if (shared.jointNoEncProjBatched && !bare)
        throw ASRError::processingFailed(
            "Smart-spec asset joint_noencproj_batched present but bare decoder/joint missing \u2014 K=4 needs both. "
            "Either add them or remove the smart-spec asset.");
    if (!shared.jointNoEncProjBatched && !shared.decoder && !shared.joint)
        logger.info("Lean B1 ship: bare decoder/joint omitted; using fused decode path only.");

    // Needs the language tag ids from the metadata read above. It is held as const, so recognizers
    // can share one without changing it.
    shared.tokenizer =
        std::make_shared<const NemotronMultilingualTokenizer>(from / names::tokenizer, shared.config.langTagTokenIds);
    logger.info("Shared models preload complete \u2014 ready for N consumers");
    return shared;
}

// Points this recognizer at the shared models and rebuilds everything that belongs to it alone.
// The lock is held to the end, so others that take it do not see new models beside old state.
void StreamingNemotronMultilingualAsrManager::loadFromShared(const SharedNemotronMultilingualModels& shared) {
    const std::lock_guard lock(mutex_);
    mlConfiguration_ = shared.mlConfiguration;
    config_ = shared.config;
    lastToken_ = static_cast<std::int32_t>(config_.blankIdx);
    currentPromptId_ = static_cast<std::int32_t>(config_.defaultPromptId);
    melExtractor_ = NemotronMelExtractor::standard(static_cast<int>(config_.melFeatures));
    // A second extractor for the worker thread, which computes the next chunk's mel independently
    // of the one used by processChunk.
    prefetchMelExtractor_ = NemotronMelExtractor::standard(static_cast<int>(config_.melFeatures));
    encoder_ = shared.encoder;
    decoder_ = shared.decoder;
    joint_ = shared.joint;
    decoderJoint_ = shared.decoderJoint;
    decoderJointArgmax_ = shared.decoderJointArgmax;
    decoderJointNoEncProj_ = shared.decoderJointNoEncProj;
    jointNoEncProjBatched_ = shared.jointNoEncProjBatched;
    tokenizer_ = shared.tokenizer;
    // Text gathered earlier belongs to the previous tokenizer and its ids.
    transcript_.clear();
    if (jointNoEncProjBatched_) {
        // If the model does not tell how many frames it takes per call, the member keeps the value
        // it had.
        if (const auto k = batchedFramesPerCall(*jointNoEncProjBatched_)) jointNoEncProjBatchedK_ = *k;
    }
    // A state of this recognizer's own (resetStates makes it afresh in any case).
    if (shared.encoderIsStateful) encoderState_ = encoder_->makeState();
    // Follows the assignments above because the fresh state is made for the new configuration and
    // encoder; the prediction options and step buffers come after it.
    resetStates();
    makePredictionOptionsForModels();
    makeStepBuffers();
    logger_.info("Nemotron multilingual manager initialized from shared models (" + std::to_string(config_.chunkMs) +
                 "ms chunks).");
}

// Compares the start of the lowercased code, so "pt", "PT" and "pt-BR" all give "latin". Anything
// else, an empty code included, gives "multilingual".
std::string StreamingNemotronMultilingualAsrManager::languageDirectory(std::string_view languageCode) {
    const std::string lowered = platform::foundation::Text::lowercased(languageCode);
    for (const char* prefix : {"en", "es", "fr", "it", "pt", "de"})
        if (lowered.starts_with(prefix)) return "latin";
    return "multilingual";
}

// True when some key other than the configured blank id maps to "<blank>". With blankIdx 100, a
// file holding both "7" and "100" as "<blank>" is corrupt, and one holding just "100" is not.
bool StreamingNemotronMultilingualAsrManager::tokenizerHasCorruptBlankEntry(const fs::path& tokenizerPath,
                                                                           const fs::path& metadataPath) {
    std::int64_t blank = 0;
    platform::foundation::Json document;
    try {
        blank = NemotronMultilingualStreamingConfig(metadataPath).blankIdx;
        document = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(tokenizerPath));
    } catch (const std::exception&) {
        // Unreadable or unparsable files are not reported as corrupt, so this test does not set
        // off a new download for them.
        return false;
    }
    if (!document.is_object()) return false;
    bool corrupt = false;
    for (const auto& [key, value] : document.items()) {
        // A value that is not a string means a layout this test does not know, so it answers false
        // even if a stray blank was seen before.
        if (!value.is_string()) return false;
        if (value.get<std::string>() != "<blank>") continue;
        // A key that is not a decimal number yields no id and is passed over.
        const auto id = StringUtils::decimalInteger(key);
        // No early exit: a later value that is not a string must still be able to turn the answer
        // to false.
        if (id && *id != blank) corrupt = true;
    }
    return corrupt;
}

// The folder is made up from language group and chunk length: "fr" with 560 gives latin/560ms
// below the repository's folder. The result is what preloadShared expects as its source.
fs::path StreamingNemotronMultilingualAsrManager::downloadVariant(std::string_view languageCode, int chunkMs,
                                                                  const std::optional<fs::path>& to,
                                                                  const DownloadProgress::Handler& progressHandler,
                                                                  const DownloadConfig& downloadConfig) {
    const AppLogger logger = sharedLogger();
    const std::string subdirectory = languageDirectory(languageCode) + "/" + std::to_string(chunkMs) + "ms";
    const fs::path root = to ? *to : MLModelConfigurationUtils::defaultModelsDirectory();
    const Repo repo(Repo::nemotronMultilingual);
    const fs::path repositoryFolder = root / repo.folderName();
    const fs::path variant = repositoryFolder / subdirectory;
    // Model packages are never fetched: the compiled bundles serve.
    const auto download = [&] {
        ModelHub::download(repo, subdirectory, repositoryFolder, downloadConfig, progressHandler,
                           [](const std::string& path) { return path.find(".mlpackage") != std::string::npos; });
    };
    const fs::path tokenizer = variant / names::tokenizer;
    // The metadata file stands for the whole variant: when it is there, the folder counts as
    // cached and the other files are not checked for presence.
    if (!fs::exists(variant / names::metadata)) {
        logger.info("Downloading multilingual variant " + subdirectory + " (.mlmodelc only)...");
        download();
        return variant;
    }
    if (!tokenizerHasCorruptBlankEntry(tokenizer, variant / names::metadata)) {
        logger.info("Using cached multilingual variant at " + variant.string());
        return variant;
    }
    logger.warning("Cached tokenizer.json at " + tokenizer.string() +
                   " has a corrupt duplicate '<blank>' entry \u2014 re-downloading the fixed file");
    // Moved aside rather than deleted, so that there is a copy to go back to if the download
    // fails.
    const fs::path setAside = fs::path(tokenizer).concat(".corrupt");
    std::error_code ignored;
    // A leftover from an earlier attempt is cleared first; having none is the usual case, so the
    // error is ignored.
    fs::remove(setAside, ignored);
    // Unlike the removal, this rename throws on failure: without it, the file in question would
    // still be in place when the download starts.
    fs::rename(tokenizer, setAside);
    try {
        download();
    } catch (const std::exception& error) {
        // A failed repair does not fail the call: the old file goes back and the cached variant is
        // returned with a warning, so work without a network can go on.
        fs::rename(setAside, tokenizer, ignored);
        logger.warning(std::string("Could not re-download tokenizer.json (") + error.what() + "); keeping the cached copy");
        return variant;
    }
    // Dropped after the download has returned normally, when the old copy is no longer needed.
    fs::remove(setAside, ignored);
    logger.info("Repaired tokenizer.json for " + subdirectory);
    return variant;
}

// Chains the two steps, so it throws whatever either of them throws; models are loaded after the
// files are in place.
SharedNemotronMultilingualModels StreamingNemotronMultilingualAsrManager::downloadAndPreloadShared(
    std::string_view languageCode, int chunkMs, const std::optional<fs::path>& to,
    const std::optional<MLModelConfiguration>& configuration, const DownloadProgress::Handler& progressHandler,
    const DownloadConfig& downloadConfig) {
    return preloadShared(downloadVariant(languageCode, chunkMs, to, progressHandler, downloadConfig), configuration);
}

}  // namespace aurivox
