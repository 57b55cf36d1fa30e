#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/modelnames/TarnTts.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/SharedLoad.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/tts/tarntts/TarnTtsConstants.h"
#include "aurivox/tts/tarntts/TarnTtsModelStore.h"
#include "aurivox/tts/tarntts/TarnTtsSynthesisResult.h"
#include "aurivox/tts/tarntts/TarnTtsSynthesizer.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsG2p.h"
#include "platform/coreml/MLComputeUnits.h"

namespace aurivox {

// The public face of the TarnTTS engine: English speech in the voice of a short prompt recording
// whose transcript is known, returned at 48 kHz. Callers enter at one of three levels: text (and
// the prompt's transcript), turned into phonemes by the engine's own front end (TarnTtsG2p);
// phoneme strings in the alphabet of "tokens.txt"; or token ids. The prompt recording may be any
// audio file the converter reads; it is read and brought to one channel at 24 kHz on every
// synthesis.
//
// Thread-safe: one lock guards the store, the synthesizer and the converter, and is never held
// while the models load, the converter is built or a synthesis runs, so two syntheses on one
// manager may overlap and share the models. An initialize() that arrives while another one loads
// waits for it and takes its outcome (its error included); a first text synthesis that arrives
// while another one builds the converter waits for it the same way. A cleanup() during a
// synthesis unloads the models under it: its next read of the text encoder or the decoder fails
// with notInitialized, while a vocoder is loaded again from the model folder.
class TarnTtsManager {
public:
    // No directory: the default cache root. Nothing is fetched or loaded.
    explicit TarnTtsManager(std::optional<std::filesystem::path> directory = std::nullopt,
                            std::string variant = ModelNames::TarnTts::defaultVariant(),
                            std::optional<platform::coreml::MLComputeUnits> computeUnitsOverride = std::nullopt);

    TarnTtsManager(const TarnTtsManager&) = delete;
    TarnTtsManager& operator=(const TarnTtsManager&) = delete;

    // A manager of `cacheDirectory`, initialised; initialize()'s error is thrown and no manager made.
    static std::unique_ptr<TarnTtsManager> downloadAndCreate(
        std::optional<std::filesystem::path> cacheDirectory = std::nullopt,
        std::string variant = ModelNames::TarnTts::defaultVariant(),
        std::optional<platform::coreml::MLComputeUnits> computeUnitsOverride = std::nullopt, std::stop_token stop = {});

    // Whether initialize() has succeeded since creation or the last cleanup().
    bool isAvailable() const;

    // Fetches what the model folder lacks and loads the models and the tokenizer into a new store,
    // then logs "TarnTTS ready (variant: <variant>)"; does nothing while ready. The store's errors
    // (TarnTtsError downloadFailed, modelFileNotFound, corruptedModel, tokenizerFailed, a
    // cancellation) pass through and leave the manager as it was. `progressHandler` may be called
    // from any thread while files are fetched.
    void initialize(const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});

    // Speaks `text` in the voice of the prompt recording, whose transcript is `promptText`. In
    // this order: notInitialized without a store; the converter, built on the first text and kept
    // (its construction error thrown, nothing kept); the text's phonemes, then the transcript's;
    // notInitialized without a store or tokenizer; their token ids (phonemes outside the
    // vocabulary skipped with a warning); notInitialized without a synthesizer; the prompt read
    // (invalidPromptAudio "cannot load <path>: <reason>"); then the synthesizer's own checks and
    // errors. `speed` 1 is the normal rate, larger is faster; a seed of 0 selects the
    // synthesizer's fallback seed.
    TarnTtsSynthesisResult synthesize(std::string_view text, const std::filesystem::path& promptAudio,
                                      std::string_view promptText, float speed = TarnTtsConstants::defaultSpeed,
                                      std::uint64_t seed = TarnTtsConstants::defaultSeed);

    // The same with phoneme strings in place of the text and the transcript; no converter is made.
    TarnTtsSynthesisResult synthesizePhonemes(std::string_view phonemes, const std::filesystem::path& promptAudio,
                                              std::string_view promptPhonemes,
                                              float speed = TarnTtsConstants::defaultSpeed,
                                              std::uint64_t seed = TarnTtsConstants::defaultSeed);

    // The same with token ids; neither the store nor its tokenizer is consulted, only the
    // synthesizer (notInitialized without one) before the prompt is read.
    TarnTtsSynthesisResult synthesizeTokenIds(const std::vector<std::int64_t>& tokenIds,
                                              const std::filesystem::path& promptAudio,
                                              const std::vector<std::int64_t>& promptTokenIds,
                                              float speed = TarnTtsConstants::defaultSpeed,
                                              std::uint64_t seed = TarnTtsConstants::defaultSeed);

    // Unloads the models and forgets the store and the synthesizer; the converter stays. A new
    // initialize() loads again.
    void cleanup();

    const std::optional<std::filesystem::path>& directory() const { return directory_; }
    const std::string& variant() const { return variant_; }
    // The store in use and the converter once made; null otherwise (for the owner's diagnostics).
    std::shared_ptr<TarnTtsModelStore> modelStore() const;
    std::shared_ptr<const TarnTtsG2p> g2p() const;

private:
    std::shared_ptr<const TarnTtsG2p> englishG2p();
    std::vector<std::int64_t> phonemeIds(std::string_view phonemes, std::string_view promptPhonemes,
                                         std::vector<std::int64_t>& promptIds) const;
    TarnTtsSynthesisResult speak(const std::vector<std::int64_t>& promptIds, const std::vector<std::int64_t>& textIds,
                                 const std::filesystem::path& promptAudio, float speed, std::uint64_t seed) const;

    const AppLogger logger_;
    const std::optional<std::filesystem::path> directory_;
    const std::string variant_;
    const std::optional<platform::coreml::MLComputeUnits> computeUnitsOverride_;

    mutable std::mutex mutex_;
    SharedLoad modelsLoad_;
    SharedLoad g2pLoad_;
    std::shared_ptr<TarnTtsModelStore> store_;
    std::shared_ptr<const TarnTtsSynthesizer> synthesizer_;
    std::shared_ptr<const TarnTtsG2p> g2p_;
};

}  // namespace aurivox
