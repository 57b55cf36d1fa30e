#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/SharedLoad.h"
#include "aurivox/tts/pockettts/PocketTtsComputeUnits.h"
#include "aurivox/tts/pockettts/PocketTtsLanguage.h"
#include "aurivox/tts/pockettts/PocketTtsModelPlacement.h"
#include "aurivox/tts/pockettts/PocketTtsPrecision.h"
#include "aurivox/tts/pockettts/assets/PocketTtsConstantsBundle.h"
#include "aurivox/tts/pockettts/assets/PocketTtsVoiceData.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsLayerKeys.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsMimiKeys.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsStateModels.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsVoiceCloner.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// The one place where a language pack's models and side data live once loaded, for one
// language, precision, placement and choice of compute units. The first loadIfNeeded() fetches
// the pack through PocketTtsResourceDownloader, loads the models the placement needs, finds
// their feature names and reads the constants bundle; afterwards the store hands them out,
// resolves voice names (cached for the store's life) and, only when a voice is cloned, loads the
// Mimi encoder and the speaker projection.
//
// Thread-safe: one lock guards the fields and is never held while files are fetched, models
// load or a prediction runs, so other calls go on meanwhile. A loadIfNeeded() that arrives while
// another one runs waits for it and takes its outcome (its error included). A load counts only
// when every step succeeded: the models, keys and constants of a load are published together at
// its end, so a failed load leaves nothing a later loadIfNeeded() would skip. Nothing loaded is
// ever released while the store lives. Models are handed out shared; everything else as copies.
//
// The checked accessors throw PocketTTSError::modelNotFound with their fixed texts while their
// field is absent.
class PocketTtsModelStore {
public:
    using Model = std::shared_ptr<platform::coreml::MLModel>;
    using SpeakerProjection = PocketTtsVoiceCloner::SpeakerProjection;

    // Values of 32-bit floats in a projection file.
    static constexpr std::size_t projectionValueCount = 32'768;

    // Stores the values; loads nothing.
    PocketTtsModelStore(PocketTtsLanguage language, std::optional<std::filesystem::path> directory,
                        PocketTtsPrecision precision, PocketTtsModelPlacement placement,
                        PocketTtsComputeUnits computeUnits = {});

    PocketTtsModelStore(const PocketTtsModelStore&) = delete;
    PocketTtsModelStore& operator=(const PocketTtsModelStore&) = delete;

    // Loads everything the placement needs, once; returns at once (logging nothing) after a
    // complete load. The downloader's, Core ML's, key discovery's and the constants loader's
    // errors pass through. Blocks while the pack is fetched; `stop` cancels the fetch, or the
    // wait for another caller's load (platform::foundation::CancellationError).
    void loadIfNeeded(std::stop_token stop = {});

    // "PocketTTS state models not loaded" (aneState placement only).
    PocketTtsStateModels stateModels() const;
    // "PocketTTS cond_step model not loaded".
    Model condStep() const;
    // "PocketTTS cond_prefill model not loaded"; the same object as condStep().
    Model condPrefill() const;
    bool hasCondPrefill() const;
    std::optional<PocketTtsLayerKeys> condPrefillStepLayerKeys() const;
    // "PocketTTS flowlm_step model not loaded".
    Model flowlmStep() const;
    // "PocketTTS flow_decoder model not loaded".
    Model flowDecoder() const;
    // "PocketTTS mimi_decoder model not loaded".
    Model mimiDecoder() const;
    // A copy of the constants bundle; "PocketTTS constants not loaded".
    PocketTtsConstantsBundle constants() const;
    // "PocketTTS cond_step layer keys not discovered".
    PocketTtsLayerKeys condStepLayerKeys() const;
    // "PocketTTS flowlm_step layer keys not discovered".
    PocketTtsLayerKeys flowLMStepLayerKeys() const;
    // "PocketTTS mimi_decoder keys not discovered".
    PocketTtsMimiKeys mimiDecoderKeys() const;
    // The language folder; "PocketTTS repository not loaded".
    std::filesystem::path repoDir() const;

    // The voice of that exact name: from the cache, else through the downloader (fetched when
    // its file is missing) and then cached under the name as given. Before a load:
    // modelNotFound "PocketTTS repository not loaded". Blocks while a voice is fetched.
    PocketTtsVoiceData voiceData(const std::string& name, std::stop_token stop = {});

    // Loads the Mimi encoder for cloning, once: the pack's own "mimi_encoderv3.mlmodelc" for a
    // language other than english when it can be had, else the shared "mimi_encoderv2.mlmodelc".
    // Blocks while an encoder is fetched; a failed load leaves no encoder.
    void loadMimiEncoderIfNeeded(std::stop_token stop = {});
    // "Mimi encoder not loaded. Call loadMimiEncoderIfNeeded() first."
    Model mimiEncoder() const;
    // Whether an encoder lies on disk (the pack's own, or the shared one two folders above the
    // language folder); false before the first load. Looks at the disk only; never throws.
    bool isMimiEncoderAvailable() const;

    // A voice cloned from a recording (read by the voice cloner's audio loader) or from mono
    // 32-bit float samples at 24 kHz, with the loaded encoder and, for the shared encoder, the
    // speaker projection. A clone known to be wrong is refused: for a language other than
    // english, the shared encoder without a projection fails with processingFailed carrying the
    // language's warning text. Before loadMimiEncoderIfNeeded(): modelNotFound.
    PocketTtsVoiceData cloneVoice(const std::filesystem::path& recording);
    PocketTtsVoiceData cloneVoice(const std::vector<float>& samples);

    PocketTtsLanguage language() const { return language_; }
    PocketTtsPrecision precision() const { return precision_; }
    PocketTtsModelPlacement placement() const { return placement_; }
    const PocketTtsComputeUnits& computeUnits() const { return computeUnits_; }

private:
    // What one load publishes at its end.
    struct LoadedModels {
        Model conditioning;
        Model flowlmStep;
        Model flowDecoder;
        Model mimiDecoder;
        std::optional<PocketTtsStateModels> stateModels;
        std::optional<PocketTtsLayerKeys> condLayerKeys;
        std::optional<PocketTtsLayerKeys> flowlmLayerKeys;
        std::optional<PocketTtsMimiKeys> mimiDecoderKeys;
        std::optional<PocketTtsConstantsBundle> constants;
    };

    bool isLoadedLocked() const;
    LoadedModels load(std::stop_token stop);
    void loadStatePipeline(const std::filesystem::path& languageRoot, LoadedModels& loaded) const;
    void loadDecodingModels(const std::filesystem::path& languageRoot, LoadedModels& loaded) const;
    // The encoder and projection of a clone; refuses one known to be wrong.
    std::pair<Model, std::optional<SpeakerProjection>> cloningParts();
    std::optional<SpeakerProjection> loadSpeakerProjection();
    std::optional<std::vector<float>> loadFloatBin(const std::filesystem::path& file, std::size_t expectedCount) const;

    const AppLogger logger_;

    mutable std::mutex mutex_;
    SharedLoad load_;

    Model condStepModel_;
    Model condPrefillModel_;
    Model flowlmStepModel_;
    Model flowDecoderModel_;
    Model mimiDecoderModel_;
    Model mimiEncoderModel_;
    bool mimiEncoderIsPackLocal_ = false;
    std::optional<SpeakerProjection> speakerProjectionCache_;
    std::optional<PocketTtsStateModels> stateModelsStore_;
    std::optional<PocketTtsConstantsBundle> constantsBundle_;
    std::unordered_map<std::string, PocketTtsVoiceData> voiceCache_;
    std::optional<std::filesystem::path> languageRootDirectory_;
    std::optional<PocketTtsLayerKeys> condLayerKeys_;
    std::optional<PocketTtsLayerKeys> condPrefillLayerKeys_;
    std::optional<PocketTtsLayerKeys> flowlmLayerKeys_;
    std::optional<PocketTtsMimiKeys> mimiDecoderKeysCache_;

    const std::optional<std::filesystem::path> directory_;
    const PocketTtsLanguage language_;
    const PocketTtsPrecision precision_;
    const PocketTtsModelPlacement placement_;
    const PocketTtsComputeUnits computeUnits_;
};

}  // namespace aurivox
