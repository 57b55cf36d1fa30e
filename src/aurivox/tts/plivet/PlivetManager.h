#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/SharedLoad.h"
#include "aurivox/tts/g2p/G2PModel.h"
#include "aurivox/tts/plivet/PlivetConstants.h"
#include "aurivox/tts/plivet/PlivetVariant.h"
#include "aurivox/tts/plivet/pipeline/PlivetModelStore.h"
#include "aurivox/tts/plivet/pipeline/PlivetSynthesizer.h"
#include "aurivox/tts/styletts2/pipeline/tokenizer/StyleTTS2Phonemizer.h"
#include "platform/coreml/MLComputeUnits.h"

namespace aurivox {

// The public face of the Plivet engine: English speech in the engine's own voice, mono 32-bit
// floats at 24 kHz, from text (through the StyleTTS 2 English front end) or from a phoneme
// string. The phonemes are cut into chunks of at most 240 characters; chunk i is spoken with
// the seed + i (wrapping) and chunks are joined by silences chosen by the punctuation that ends
// the previous chunk ("?" 280 ms, "!" 240, "." 220, ";" 160, ":" 130, "," 90, else 80).
//
// initialize() fails only when the models cannot be fetched or loaded; a front end that cannot
// be prepared leaves a G2P-only phonemizer with a warning, and phoneme input works as ever.
//
// Thread-safe: one lock guards the parts, never held while models load or a chunk is
// synthesized; an initialize() that arrives while another one loads the models waits for it.
// A cleanup() during a synthesis empties the store it uses: its next chunk fails with
// notInitialized.
class PlivetManager {
public:
    // Noise scale and speed hold for every chunk. `g2p` is the English G2P model the front end
    // asks for words outside the lexicon. Nothing is fetched or loaded.
    PlivetManager(PlivetVariant variant, std::optional<std::filesystem::path> directory = std::nullopt,
                  platform::coreml::MLComputeUnits computeUnits = platform::coreml::MLComputeUnits::all,
                  float noiseScale = PlivetConstants::defaultNoiseScale, float speed = PlivetConstants::defaultSpeed,
                  G2PModel& g2p = G2PModel::shared());

    PlivetManager(const PlivetManager&) = delete;
    PlivetManager& operator=(const PlivetManager&) = delete;

    // A manager with the default noise scale and speed, initialized; initialize()'s error is
    // thrown and no manager made.
    static std::unique_ptr<PlivetManager> downloadAndCreate(
        PlivetVariant variant, std::optional<std::filesystem::path> directory = std::nullopt,
        platform::coreml::MLComputeUnits computeUnits = platform::coreml::MLComputeUnits::all,
        std::stop_token stop = {});

    static constexpr int sampleRate() { return PlivetConstants::sampleRate; }

    bool isAvailable() const;

    // Loads the variant's models, then the English front end; does nothing once ready. The
    // store's errors pass on (the manager stays not ready). A cancellation while the front end
    // is prepared undoes the load and passes on.
    void initialize(std::stop_token stop = {});

    // PlivetError::notInitialized before initialize(); phonemizationFailed with the front end's
    // text; then as synthesizeIpa().
    std::vector<float> synthesize(std::string_view text, std::uint64_t noiseSeed, std::stop_token stop = {});

    // PlivetError::inputProcessingFailed "no speakable phonemes in input" for a string of white
    // space, "synthesis produced no audio" when no chunk holds a known symbol; a chunk's error
    // ends the call with no partial audio.
    std::vector<float> synthesizeIpa(std::string_view ipa, std::uint64_t noiseSeed, std::stop_token stop = {});

    // Unloads the models and drops the front end; initialize() builds them again.
    void cleanup();

    // Zeros after a chunk, by its last character once spaces and tabs are trimmed.
    static std::size_t pauseSamples(std::string_view chunk);

private:
    void load(std::stop_token stop);
    std::shared_ptr<const StyleTTS2Phonemizer> prepareFrontEnd(std::stop_token stop) const;

    const AppLogger logger_;
    const PlivetVariant variant_;
    const std::optional<std::filesystem::path> directory_;
    const platform::coreml::MLComputeUnits computeUnits_;
    const float noiseScale_;
    const float speed_;
    G2PModel& g2p_;

    mutable std::mutex mutex_;
    SharedLoad sharedLoad_;
    std::shared_ptr<PlivetModelStore> store_;
    std::shared_ptr<const PlivetSynthesizer> synthesizer_;
    std::shared_ptr<const StyleTTS2Phonemizer> phonemizer_;
};

}  // namespace aurivox
