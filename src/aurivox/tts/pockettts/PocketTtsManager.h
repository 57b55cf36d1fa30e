#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/tts/pockettts/PocketTtsComputeUnits.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/PocketTtsLanguage.h"
#include "aurivox/tts/pockettts/PocketTtsModelPlacement.h"
#include "aurivox/tts/pockettts/PocketTtsPrecision.h"
#include "aurivox/tts/pockettts/assets/PocketTtsVoiceData.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsModelStore.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSession.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesisResult.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerStreaming.h"

namespace aurivox {

// The public face of the PocketTTS engine for one language, precision, placement and choice of
// compute units. initialize() fetches and loads the language pack once; then text is spoken as a
// whole utterance (WAV bytes, or with its samples), as a stream of frames, as an incremental
// session, or into a file; voices are cloned from recordings at any time. A voice is a name of
// the pack (the default voice when none is given) or voice data such as a cloned voice.
//
// The manager owns its model store and binds it around every call into the synthesizer. Until
// initialize() has succeeded, and again after cleanup(), every synthesis, streaming and session
// call fails with PocketTTSError::modelNotFound "PocketTTS model not initialized" before it
// fetches or loads anything; cleanup() only clears that flag (the store keeps what it loaded).
// Every other failure passes through unchanged.
//
// Thread-safe: one lock guards the flag and the default voice, read once at the start of each
// call and never held while a call loads, synthesizes or clones, so calls overlap. Streams and
// sessions hold their own models once returned.
class PocketTtsManager {
public:
    using FrameStream = PocketTtsSynthesizer::FrameStream;

    // Creates the store from the same values; fetches and loads nothing.
    explicit PocketTtsManager(std::string defaultVoice = std::string(PocketTtsConstants::defaultVoice),
                              PocketTtsLanguage language = PocketTtsLanguage::english,
                              std::optional<std::filesystem::path> directory = std::nullopt,
                              PocketTtsPrecision precision = PocketTtsPrecision::fp16,
                              PocketTtsModelPlacement placement = PocketTtsModelPlacement::gpu,
                              PocketTtsComputeUnits computeUnits = {});

    PocketTtsManager(const PocketTtsManager&) = delete;
    PocketTtsManager& operator=(const PocketTtsManager&) = delete;

    PocketTtsLanguage language() const { return language_; }
    // Whether initialize() has succeeded since creation or the last cleanup().
    bool isAvailable() const;

    // The store's loadIfNeeded(); on success the manager is available and logs "PocketTtsManager
    // initialized". A failure leaves the flag as it was. `stop` cancels a running fetch.
    void initialize(std::stop_token stop = {});

    // A whole utterance as 24 kHz WAV bytes, with no seed (every call differs). `stop` ends
    // generation early; what was made so far is the utterance.
    std::vector<std::uint8_t> synthesize(const std::string& text, const std::optional<std::string>& voice = std::nullopt,
                                         float temperature = PocketTtsConstants::temperature, bool deEss = false,
                                         std::int64_t maxTokensPerChunk = PocketTtsConstants::maxTokensPerChunk,
                                         std::stop_token stop = {});
    std::vector<std::uint8_t> synthesize(const std::string& text, const PocketTtsVoiceData& voiceData,
                                         float temperature = PocketTtsConstants::temperature, bool deEss = false,
                                         std::int64_t maxTokensPerChunk = PocketTtsConstants::maxTokensPerChunk,
                                         std::stop_token stop = {});
    // The same with the samples and the frame count.
    PocketTtsSynthesizer::SynthesisResult synthesizeDetailed(
        const std::string& text, const std::optional<std::string>& voice = std::nullopt,
        float temperature = PocketTtsConstants::temperature, bool deEss = false,
        std::int64_t maxTokensPerChunk = PocketTtsConstants::maxTokensPerChunk, std::stop_token stop = {});

    // Frames while the text is generated. Set-up failures are thrown here; generation failures
    // end the stream with the error.
    std::shared_ptr<FrameStream> synthesizeStreaming(
        const std::string& text, const std::optional<std::string>& voice = std::nullopt,
        float temperature = PocketTtsConstants::temperature,
        std::int64_t maxTokensPerChunk = PocketTtsConstants::maxTokensPerChunk, std::stop_token stop = {});
    std::shared_ptr<FrameStream> synthesizeStreaming(
        const std::string& text, const PocketTtsVoiceData& voiceData, float temperature = PocketTtsConstants::temperature,
        std::int64_t maxTokensPerChunk = PocketTtsConstants::maxTokensPerChunk, std::stop_token stop = {});

    // A started incremental session; no seed draws one from the system.
    std::shared_ptr<PocketTtsSession> makeSession(const std::optional<std::string>& voice = std::nullopt,
                                                  float temperature = PocketTtsConstants::temperature,
                                                  std::optional<std::uint64_t> seed = std::nullopt);
    std::shared_ptr<PocketTtsSession> makeSession(const PocketTtsVoiceData& voiceData,
                                                  float temperature = PocketTtsConstants::temperature,
                                                  std::optional<std::uint64_t> seed = std::nullopt);

    // A whole utterance written to `output`: into a temporary file beside it, renamed over it
    // once complete, so an existing file stays as it was until the new one replaces it and
    // survives any failure. Logs "Saved synthesized audio to: <file name>".
    void synthesizeToFile(const std::string& text, const std::filesystem::path& output,
                          const std::optional<std::string>& voice = std::nullopt,
                          float temperature = PocketTtsConstants::temperature, bool deEss = false,
                          std::int64_t maxTokensPerChunk = PocketTtsConstants::maxTokensPerChunk,
                          std::stop_token stop = {});

    // Takes effect for calls that start afterwards; the name is not checked.
    void setDefaultVoice(std::string voice);
    void cleanup();

    // Cloning needs no initialize(): the encoder is fetched and loaded on first use.
    bool isVoiceCloningAvailable() const;
    PocketTtsVoiceData cloneVoice(const std::filesystem::path& recording, std::stop_token stop = {});
    // Mono 32-bit float samples at 24 kHz.
    PocketTtsVoiceData cloneVoice(const std::vector<float>& samples, std::stop_token stop = {});
    void saveClonedVoice(const PocketTtsVoiceData& voice, const std::filesystem::path& file) const;
    // Clones, then saves; a failure to save is thrown and no voice is returned.
    PocketTtsVoiceData cloneVoiceToFile(const std::filesystem::path& recording, const std::filesystem::path& file,
                                        std::stop_token stop = {});
    PocketTtsVoiceData loadClonedVoice(const std::filesystem::path& file) const;

    // The store the manager binds (for its owner's diagnostics and tests).
    PocketTtsModelStore& modelStore() { return store_; }

private:
    // The voice a call uses, after the initialisation check.
    std::string voiceForCall(const std::optional<std::string>& voice) const;
    void requireInitialized() const;

    const AppLogger logger_;
    PocketTtsModelStore store_;
    mutable std::mutex mutex_;
    std::string defaultVoice_;
    bool isInitialized_ = false;
    const PocketTtsLanguage language_;
};

}  // namespace aurivox
