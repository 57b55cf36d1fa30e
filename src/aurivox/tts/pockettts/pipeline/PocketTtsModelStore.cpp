/*
 * Loads the PocketTTS models, layer keys and constants for one language and hands them out to
 * callers under a mutex. A load collects everything in a local record and publishes it in one
 * step; until then the accessors throw modelNotFound. The language folder is recorded early in the
 * load, and voice lookup and the speaker projection depend on it. Voice cloning has its own
 * preparation: the Mimi encoder must be loaded separately before a recording or samples can be
 * turned into a voice. Slow work such as downloads, model loading and file reading is done outside
 * the short locked sections.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsModelStore.h"

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "aurivox/modelnames/PocketTTS.h"
#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/assets/PocketTtsConstantsLoader.h"
#include "aurivox/tts/pockettts/assets/PocketTtsResourceDownloader.h"
#include "platform/coreml/MLModelConfiguration.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileIO.h"

namespace aurivox {

namespace fs = std::filesystem;
namespace PocketTtsNames = ModelNames::PocketTTS;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLModel;
using platform::coreml::MLModelConfiguration;

namespace {

using Clock = std::chrono::steady_clock;

// "<seconds since start, two decimals>s".
std::string secondsSince(Clock::time_point start) {
    // The steady clock keeps the duration right when the system time is changed during a load.
    char text[32];
    std::snprintf(text, sizeof text, "%.2fs", std::chrono::duration<double>(Clock::now() - start).count());
    return text;
}

std::string precisionName(PocketTtsPrecision precision) {
    return precision == PocketTtsPrecision::int8 ? "int8" : "fp16";
}

// functionName selects one function of a multifunction bundle; the single-function models leave it
// empty.
MLModelConfiguration pocketTtsConfiguration(MLComputeUnits units,
                                            std::optional<std::string> functionName = std::nullopt) {
    MLModelConfiguration config;
    config.computeUnits = units;
    config.functionName = std::move(functionName);
    return config;
}

std::string loadedLine(std::string_view file, MLComputeUnits units) {
    std::string line = "Loaded ";
    line += file;
    line += " (computeUnits=";
    line += pocketTtsLabel(units);
    line += ')';
    return line;
}

// The state pipeline needs model states and multifunction bundles, which the Core ML stand-in
// always provides; the check stays so that a runtime without them fails clearly.
bool supportsStatePipeline() { return true; }

constexpr std::string_view statePipelineUnsupported =
    "PocketTTS `.aneState` placement needs a model runtime with model states and multifunction models.";

// The warning of a cloning without a speaker projection for the shared encoder, which leaves
// the voice misplaced in the pack's space; none for english, whose pack the shared encoder fits.
std::optional<std::string> missingProjectionWarning(PocketTtsLanguage language) {
    if (language == PocketTtsLanguage::english) return std::nullopt;
    const std::string raw(language.rawValue());
    std::string text;
    // The layer count decides the advice: a 24-layer pack can be served by the two projection
    // files, while the other packs need their own encoder. The same text serves as a log warning
    // in loadSpeakerProjection and as the error in cloningParts.
    if (language.transformerLayers() == 24) {
        text += "PocketTTS speaker projection assets missing for ";
        text += raw;
        text += " (need encoder_recover_pinv.bin at repo root and ";
        text += "speaker_proj_weight.bin in constants_bin). Live ";
        text += "voice cloning will not place the voice correctly until they are available.";
        return text;
    }
    text += "PocketTTS live voice cloning for the ";
    text += raw;
    text += " (6-layer) pack ";
    text += "requires the pack-local ";
    text += PocketTtsNames::mimiEncoderV3File;
    text += ", which ";
    text += "is unavailable \u2014 the shared-encoder fallback produces garbled/truncated ";
    text += "output for this pack. Retry once the encoder can be downloaded, or use ";
    text += "the 24-layer variant (";
    text += raw;
    text += "_24l).";
    return text;
}

// The repository folder: two levels above the language folder "v2.1/<language>".
fs::path repositoryRoot(fs::path languageRoot) {
    // With a trailing slash the path has an empty last part, and the first parent_path only
    // removes the slash. Without this step "repo/v2.1/german/" would lead to "repo/v2.1" instead
    // of "repo".
    if (!languageRoot.has_filename()) languageRoot = languageRoot.parent_path();
    return languageRoot.parent_path().parent_path();
}

// The error_code overload makes a failed lookup, such as a denied folder, count as absent instead
// of throwing.
bool existsAt(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

}  // namespace

// Only stores the choices; downloading and loading wait for loadIfNeeded.
PocketTtsModelStore::PocketTtsModelStore(PocketTtsLanguage language, std::optional<fs::path> directory,
                                         PocketTtsPrecision precision, PocketTtsModelPlacement placement,
                                         PocketTtsComputeUnits computeUnits)
    : logger_(AppLogger::speechSynthesisSubsystem, "PocketTtsModelStore"),
      directory_(std::move(directory)),
      language_(language),
      precision_(precision),
      placement_(placement),
      computeUnits_(computeUnits) {}

// The caller must hold mutex_. Two tests are needed because a load fills either the conditioning
// model or the state models, depending on the placement.
bool PocketTtsModelStore::isLoadedLocked() const { return condStepModel_ != nullptr || stateModelsStore_.has_value(); }

// Hands over three steps: the test whether a load is needed, the load itself, and the publishing.
// load touches the shared fields only to record the language folder, for which it locks mutex_
// itself.
void PocketTtsModelStore::loadIfNeeded(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    load_.run(
        lock, stop, [&] { return isLoadedLocked(); }, [&] { return load(stop); },
        [&](LoadedModels loaded) {
            // Published together, so a store is either completely loaded or not at all.
            condStepModel_ = loaded.conditioning;
            // One conditioning model serves both the step and the prefill role, with the same
            // layer keys. Under the aneState placement it is null, so hasCondPrefill is false and
            // condStep throws.
            condPrefillModel_ = loaded.conditioning;
            flowlmStepModel_ = loaded.flowlmStep;
            flowDecoderModel_ = loaded.flowDecoder;
            mimiDecoderModel_ = loaded.mimiDecoder;
            stateModelsStore_ = loaded.stateModels;
            condLayerKeys_ = loaded.condLayerKeys;
            condPrefillLayerKeys_ = loaded.condLayerKeys;
            flowlmLayerKeys_ = loaded.flowlmLayerKeys;
            mimiDecoderKeysCache_ = std::move(loaded.mimiDecoderKeys);
            constantsBundle_ = std::move(loaded.constants);
        });
}

PocketTtsModelStore::LoadedModels PocketTtsModelStore::load(std::stop_token stop) {
    const fs::path languageRoot =
        PocketTtsResourceDownloader::ensureModels(language_, directory_, precision_, placement_, {}, stop);
    {
        std::lock_guard lock(mutex_);
        // Set before any model is loaded, so voices can be fetched while the models are still
        // loading. It also stays set if a later step of the load throws.
        languageRootDirectory_ = languageRoot;
    }
    std::string line = "Loading PocketTTS CoreML models (language=";
    line += language_.rawValue();
    line += ", precision=";
    line += precisionName(precision_);
    line += ")...";
    logger_.info(line);

    LoadedModels loaded;
    // The state pipeline fills only the state models, the Mimi decoder and its keys. The
    // conditioning, flow-LM and flow-decoder models and the layer keys stay empty, and their
    // accessors throw.
    if (placement_ == PocketTtsModelPlacement::aneState) {
        if (!supportsStatePipeline()) throw PocketTTSError::processingFailed(std::string(statePipelineUnsupported));
        loadStatePipeline(languageRoot, loaded);
    } else {
        loadDecodingModels(languageRoot, loaded);
    }
    // Both placements need the constants. If this or an earlier step throws, the local record is
    // dropped and no model is published.
    loaded.constants = PocketTtsConstantsLoader::load(languageRoot);
    logger_.info("PocketTTS constants loaded");
    return loaded;
}

void PocketTtsModelStore::loadDecodingModels(const fs::path& languageRoot, LoadedModels& loaded) const {
    // Only the conditioning and flow-LM models have a separate Neural-Engine file. The flow
    // decoder and the Mimi decoder use the same file either way, and the precision selects a file
    // only for the flow-LM step outside that variant.
    const bool ane = placement_ == PocketTtsModelPlacement::ane;
    const PocketTtsComputeUnits::Resolved units = computeUnits_.resolved(placement_);
    const auto start = Clock::now();

    const auto loadModel = [&](std::string_view file, MLComputeUnits modelUnits) {
        Model model = MLModel::load(languageRoot / file, pocketTtsConfiguration(modelUnits));
        logger_.info(loadedLine(file, modelUnits));
        return model;
    };
    loaded.conditioning =
        loadModel(ane ? PocketTtsNames::condPrefillAneFile : PocketTtsNames::condPrefillFile, units.conditioner);
    loaded.flowlmStep =
        loadModel(ane ? PocketTtsNames::flowlmStepAneFile : PocketTtsNames::flowlmStepFile(precision_), units.flowLM);
    loaded.flowDecoder = loadModel(PocketTtsNames::flowDecoderFusedFile, units.flowDecoder);
    loaded.mimiDecoder = loadModel(PocketTtsNames::mimiDecoderFile, units.mimiDecoder);

    using Kind = PocketTtsLayerKeys::ModelKind;
    // The language sets the layer count. discover checks the model against it and throws on a
    // difference, while aneKeys just builds that many names.
    const std::int64_t layers = language_.transformerLayers();
    if (ane) {
        loaded.condLayerKeys = PocketTtsLayerKeys::aneKeys(layers, Kind::cond);
        loaded.flowlmLayerKeys = PocketTtsLayerKeys::aneKeys(layers, Kind::flowlm);
    } else {
        loaded.condLayerKeys = PocketTtsLayerKeys::discover(*loaded.conditioning, Kind::cond, layers,
                                                            std::string(PocketTtsNames::condPrefill));
        loaded.flowlmLayerKeys = PocketTtsLayerKeys::discover(*loaded.flowlmStep, Kind::flowlm, layers,
                                                              std::string(PocketTtsNames::flowlmStep));
    }
    loaded.mimiDecoderKeys = PocketTtsMimiKeys::discover(*loaded.mimiDecoder);
    logger_.info("All PocketTTS models loaded in " + secondsSince(start));
}

void PocketTtsModelStore::loadStatePipeline(const fs::path& languageRoot, LoadedModels& loaded) const {
    const auto start = Clock::now();
    const fs::path bundle = languageRoot / PocketTtsNames::pocketStateFile;
    // One setting covers both functions: an override for the flow LM applies to prefill and
    // generate alike.
    const MLComputeUnits stateUnits = computeUnits_.flowLM.value_or(MLComputeUnits::cpuAndNeuralEngine);
    PocketTtsStateModels models;
    // The same bundle is loaded twice, each time with another function name, which gives two
    // separate model objects.
    models.prefill =
        MLModel::load(bundle, pocketTtsConfiguration(stateUnits, std::string(PocketTtsNames::StateFunction::prefill)));
    models.generate =
        MLModel::load(bundle, pocketTtsConfiguration(stateUnits, std::string(PocketTtsNames::StateFunction::generate)));
    // Once published, this field is what makes isLoadedLocked true for this placement, since no
    // conditioning model exists.
    loaded.stateModels = std::move(models);
    std::string line = "Loaded ";
    line += PocketTtsNames::pocketStateFile;
    line += " (functions: prefill, generate; computeUnits=";
    line += pocketTtsLabel(stateUnits);
    line += ')';
    logger_.info(line);

    // Without an override the Mimi decoder runs on the CPU alone here, whatever units the state
    // models use.
    const MLComputeUnits mimiUnits = computeUnits_.mimiDecoder.value_or(MLComputeUnits::cpuOnly);
    loaded.mimiDecoder =
        MLModel::load(languageRoot / PocketTtsNames::mimiDecoderFile, pocketTtsConfiguration(mimiUnits));
    loaded.mimiDecoderKeys = PocketTtsMimiKeys::discover(*loaded.mimiDecoder);
    logger_.info(loadedLine(PocketTtsNames::mimiDecoderFile, mimiUnits));
    logger_.info("PocketTTS state-pipeline models loaded in " + secondsSince(start));
}

PocketTtsStateModels PocketTtsModelStore::stateModels() const {
    std::lock_guard lock(mutex_);
    if (!stateModelsStore_) throw PocketTTSError::modelNotFound("PocketTTS state models not loaded");
    return *stateModelsStore_;
}

// Like the other model accessors, copies the handle under the lock, so the caller can run the
// model without holding mutex_.
PocketTtsModelStore::Model PocketTtsModelStore::condStep() const {
    std::lock_guard lock(mutex_);
    if (!condStepModel_) throw PocketTTSError::modelNotFound("PocketTTS cond_step model not loaded");
    return condStepModel_;
}

PocketTtsModelStore::Model PocketTtsModelStore::condPrefill() const {
    std::lock_guard lock(mutex_);
    if (!condPrefillModel_) throw PocketTTSError::modelNotFound("PocketTTS cond_prefill model not loaded");
    return condPrefillModel_;
}

// Lets a caller ask first, where condPrefill would throw.
bool PocketTtsModelStore::hasCondPrefill() const {
    std::lock_guard lock(mutex_);
    return condPrefillModel_ != nullptr;
}

// Returns an empty optional before a load or under the aneState placement, where condStepLayerKeys
// throws.
std::optional<PocketTtsLayerKeys> PocketTtsModelStore::condPrefillStepLayerKeys() const {
    std::lock_guard lock(mutex_);
    return condPrefillLayerKeys_;
}

PocketTtsModelStore::Model PocketTtsModelStore::flowlmStep() const {
    std::lock_guard lock(mutex_);
    if (!flowlmStepModel_) throw PocketTTSError::modelNotFound("PocketTTS flowlm_step model not loaded");
    return flowlmStepModel_;
}

PocketTtsModelStore::Model PocketTtsModelStore::flowDecoder() const {
    std::lock_guard lock(mutex_);
    if (!flowDecoderModel_) throw PocketTTSError::modelNotFound("PocketTTS flow_decoder model not loaded");
    return flowDecoderModel_;
}

// Available under every placement, since both load paths fill it.
PocketTtsModelStore::Model PocketTtsModelStore::mimiDecoder() const {
    std::lock_guard lock(mutex_);
    if (!mimiDecoderModel_) throw PocketTTSError::modelNotFound("PocketTTS mimi_decoder model not loaded");
    return mimiDecoderModel_;
}

PocketTtsConstantsBundle PocketTtsModelStore::constants() const {
    std::lock_guard lock(mutex_);
    if (!constantsBundle_) throw PocketTTSError::modelNotFound("PocketTTS constants not loaded");
    return *constantsBundle_;
}

// Throws under the aneState placement even after a complete load, because that path finds no layer
// keys.
PocketTtsLayerKeys PocketTtsModelStore::condStepLayerKeys() const {
    std::lock_guard lock(mutex_);
    if (!condLayerKeys_) throw PocketTTSError::modelNotFound("PocketTTS cond_step layer keys not discovered");
    return *condLayerKeys_;
}

PocketTtsLayerKeys PocketTtsModelStore::flowLMStepLayerKeys() const {
    std::lock_guard lock(mutex_);
    if (!flowlmLayerKeys_) throw PocketTTSError::modelNotFound("PocketTTS flowlm_step layer keys not discovered");
    return *flowlmLayerKeys_;
}

PocketTtsMimiKeys PocketTtsModelStore::mimiDecoderKeys() const {
    std::lock_guard lock(mutex_);
    if (!mimiDecoderKeysCache_) throw PocketTTSError::modelNotFound("PocketTTS mimi_decoder keys not discovered");
    return *mimiDecoderKeysCache_;
}

// Gives the language folder, not the repository folder two levels above it; repositoryRoot derives
// that one.
fs::path PocketTtsModelStore::repoDir() const {
    std::lock_guard lock(mutex_);
    if (!languageRootDirectory_) throw PocketTTSError::modelNotFound("PocketTTS repository not loaded");
    return *languageRootDirectory_;
}

PocketTtsVoiceData PocketTtsModelStore::voiceData(const std::string& name, std::stop_token stop) {
    fs::path languageRoot;
    {
        std::lock_guard lock(mutex_);
        // A cached voice is returned before the language folder is looked at, so only a voice not
        // yet fetched needs it.
        if (const auto found = voiceCache_.find(name); found != voiceCache_.end()) return found->second;
        if (!languageRootDirectory_) throw PocketTTSError::modelNotFound("PocketTTS repository not loaded");
        languageRoot = *languageRootDirectory_;
    }
    // Runs without the lock, so a slow fetch does not block the accessors. If it throws, nothing
    // is cached and the next call tries again.
    PocketTtsVoiceData voice = PocketTtsResourceDownloader::ensureVoice(name, language_, languageRoot, stop);
    std::lock_guard lock(mutex_);
    // Two callers may fetch the same voice at once; the later one replaces the entry.
    voiceCache_.insert_or_assign(name, voice);
    return voice;
}

void PocketTtsModelStore::loadMimiEncoderIfNeeded(std::stop_token stop) {
    {
        std::lock_guard lock(mutex_);
        // Later calls end here. A failed load leaves the model null, so the next call starts over.
        if (mimiEncoderModel_) return;
    }
    const MLModelConfiguration config =
        pocketTtsConfiguration(computeUnits_.mimiEncoder.value_or(MLComputeUnits::cpuAndGPU));
    // Model and flag change under one lock because cloningParts reads them as a pair. A flag from
    // another encoder would make it skip a needed projection or ask for one that is not needed.
    const auto publish = [&](Model model, bool packLocal, Clock::time_point start) {
        {
            std::lock_guard lock(mutex_);
            mimiEncoderModel_ = std::move(model);
            mimiEncoderIsPackLocal_ = packLocal;
        }
        logger_.info("Mimi encoder loaded in " + secondsSince(start));
    };

    if (language_ != PocketTtsLanguage::english) {
        // An empty result is no failure: the shared encoder below is used instead, and cloning
        // then needs the speaker projection. English skips this search altogether.
        if (const auto packEncoder = PocketTtsResourceDownloader::ensurePackMimiEncoder(language_, directory_, stop)) {
            std::string line = "Loading pack-local Mimi encoder (";
            line += language_.rawValue();
            line += ")...";
            logger_.info(line);
            const auto start = Clock::now();
            // The model is loaded while the argument is evaluated, before publish takes the lock.
            // The start time is taken just before, so the logged duration leaves out the download.
            publish(MLModel::load(*packEncoder, config), true, start);
            return;
        }
    }
    const fs::path sharedEncoder = PocketTtsResourceDownloader::ensureMimiEncoder(directory_, stop);
    logger_.info("Loading Mimi encoder for voice cloning...");
    const auto start = Clock::now();
    publish(MLModel::load(sharedEncoder, config), false, start);
}

PocketTtsModelStore::Model PocketTtsModelStore::mimiEncoder() const {
    std::lock_guard lock(mutex_);
    if (!mimiEncoderModel_) throw PocketTTSError::modelNotFound("Mimi encoder not loaded. Call loadMimiEncoderIfNeeded() first.");
    return mimiEncoderModel_;
}

// Looks for the files on disk only; it neither downloads nor says whether the encoder is loaded.
// Before the language folder is known the answer is false.
bool PocketTtsModelStore::isMimiEncoderAvailable() const {
    std::optional<fs::path> languageRoot;
    {
        std::lock_guard lock(mutex_);
        languageRoot = languageRootDirectory_;
    }
    if (!languageRoot) return false;
    // The pack-local encoder lies in the language folder, the shared one in the repository folder.
    if (existsAt(*languageRoot / PocketTtsNames::mimiEncoderV3File)) return true;
    return existsAt(repositoryRoot(*languageRoot) / PocketTtsNames::mimiEncoderFile);
}

PocketTtsVoiceData PocketTtsModelStore::cloneVoice(const fs::path& recording) {
    // Comes before the recording is read, so a missing encoder or a refused projection is reported
    // without decoding any audio.
    const auto [encoder, projection] = cloningParts();
    const std::vector<float> samples = PocketTtsVoiceCloner::loadAudio(recording);
    return PocketTtsVoiceCloner::cloneVoice(samples, *encoder, projection);
}

PocketTtsVoiceData PocketTtsModelStore::cloneVoice(const std::vector<float>& samples) {
    const auto [encoder, projection] = cloningParts();
    return PocketTtsVoiceCloner::cloneVoice(samples, *encoder, projection);
}

std::pair<PocketTtsModelStore::Model, std::optional<PocketTtsModelStore::SpeakerProjection>>
PocketTtsModelStore::cloningParts() {
    Model encoder;
    bool packLocal = false;
    {
        // Encoder and flag are copied together, so a load finishing meanwhile cannot mix the two.
        std::lock_guard lock(mutex_);
        encoder = mimiEncoderModel_;
        packLocal = mimiEncoderIsPackLocal_;
    }
    if (!encoder) throw PocketTTSError::modelNotFound("Mimi encoder not loaded. Call loadMimiEncoderIfNeeded() first.");
    // The pack's own encoder speaks the pack's space already; the shared one needs the
    // projection, and a voice cloned without it comes out garbled, so that clone is refused.
    if (packLocal) return {std::move(encoder), std::nullopt};
    auto projection = loadSpeakerProjection();
    if (!projection) {
        // For english there is no refusal text, so the clone goes on with an empty projection.
        if (const auto refusal = missingProjectionWarning(language_)) throw PocketTTSError::processingFailed(*refusal);
    }
    return {std::move(encoder), std::move(projection)};
}

std::optional<PocketTtsModelStore::SpeakerProjection> PocketTtsModelStore::loadSpeakerProjection() {
    fs::path languageRoot;
    {
        std::lock_guard lock(mutex_);
        // After the first success both matrices come from memory and the files are not read again.
        if (speakerProjectionCache_) return speakerProjectionCache_;
        if (!languageRootDirectory_) return std::nullopt;
        languageRoot = *languageRootDirectory_;
    }
    // The two files lie in different places: this one in the repository folder, the other in the
    // language's constants folder. Both are tried even if the first is missing.
    auto recoverPinv =
        loadFloatBin(repositoryRoot(languageRoot) / PocketTtsNames::encoderRecoverPinvFile, projectionValueCount);
    auto targetProj = loadFloatBin(
        languageRoot / PocketTtsNames::constantsBinDir / PocketTtsNames::speakerProjWeightFile, projectionValueCount);
    // The projection needs both matrices; one alone is dropped and counts as missing.
    if (recoverPinv && targetProj) {
        SpeakerProjection projection{std::move(*recoverPinv), std::move(*targetProj)};
        std::lock_guard lock(mutex_);
        speakerProjectionCache_ = projection;
        return projection;
    }
    // Not cached: the files are looked for again on the next cloning.
    if (const auto warning = missingProjectionWarning(language_)) logger_.warning(*warning);
    return std::nullopt;
}

// Gives the file's values only if it holds exactly expectedCount floats. A file that cannot be
// read gives none without a log line, while one of the wrong size is logged as well.
std::optional<std::vector<float>> PocketTtsModelStore::loadFloatBin(const fs::path& file,
                                                                    std::size_t expectedCount) const {
    static_assert(std::endian::native == std::endian::little, "projection files are read as little-endian floats");
    std::string bytes;
    try {
        bytes = platform::foundation::FileIO::read(file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const std::size_t expectedBytes = expectedCount * sizeof(float);
    // For 4 expected values the file must have 16 bytes; 15 or 20 are both turned down. This also
    // keeps the copy below within both buffers.
    if (bytes.size() != expectedBytes) {
        std::string warning = "PocketTTS projection file ";
        warning += file.filename().string();
        warning += " has ";
        warning += std::to_string(bytes.size());
        warning += " bytes, expected ";
        warning += std::to_string(expectedBytes);
        warning += "; ignoring.";
        logger_.warning(warning);
        return std::nullopt;
    }
    std::vector<float> values(expectedCount);
    // Copying the bytes avoids reading the string's storage through a float pointer, which the
    // language's aliasing rules do not allow.
    std::memcpy(values.data(), bytes.data(), expectedBytes);
    return values;
}

}  // namespace aurivox
