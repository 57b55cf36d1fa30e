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
#include "aurivox/tts/styletts2/pipeline/StyleTTS2ModelStore.h"
#include "aurivox/tts/styletts2/pipeline/preprocess/StyleTTS2MelExtractor.h"
#include "aurivox/tts/styletts2/pipeline/synthesize/StyleTTS2Synthesizer.h"
#include "aurivox/tts/styletts2/pipeline/tokenizer/StyleTTS2Phonemizer.h"
#include "platform/coreml/MLComputeUnits.h"

namespace aurivox {

// The public face of the StyleTTS 2 engine: English speech in the voice of a reference
// recording, mono 32-bit floats at 24 kHz (no container). initialize() fetches and loads the
// eight models, the shared English G2P model and the lexicon; text is phonemized, cut into
// chunks of at most 255 phoneme characters (the largest token bucket less the pad), each chunk
// spoken with the same seed and reference mel, and the chunks joined end to end.
//
// alpha (beta) is the weight of the sampled style in the acoustic (prosodic) half of the style
// vector: 0 keeps the reference's style, 1 takes the sampled one; values are passed on
// unclamped. noiseSeed 0 selects the noise source's fixed default seed.
//
// Thread-safe: one lock guards the parts, never held while models load, a G2P call runs or a
// chunk is synthesized; an initialize() that arrives while another one loads waits for it and
// takes its outcome. Reading a reference and computing its mel hold a lock of their own. A
// cleanup() between two chunks makes the next chunk fail with notInitialized.
//
// Errors are StyleTTS2Error (notInitialized, unsupportedReferenceAudio, phonemizationFailed, the
// synthesizer's and the store's), the downloader's, and G2PModel's load errors in initialize().
class StyleTTS2Manager {
public:
    using ReferenceMel = StyleTTS2MelExtractor::Result;

    // No directory: the synthesis cache's models folder. `g2p` is the English G2P model the front
    // end asks for words outside the lexicon. Nothing is fetched or loaded.
    explicit StyleTTS2Manager(std::optional<std::filesystem::path> directory = std::nullopt,
                              platform::coreml::MLComputeUnits computeUnits = platform::coreml::MLComputeUnits::all,
                              G2PModel& g2p = G2PModel::shared());

    StyleTTS2Manager(const StyleTTS2Manager&) = delete;
    StyleTTS2Manager& operator=(const StyleTTS2Manager&) = delete;

    // A manager of `cacheDirectory`, initialized; initialize()'s error is thrown and no manager made.
    static std::unique_ptr<StyleTTS2Manager> downloadAndCreate(
        std::optional<std::filesystem::path> cacheDirectory = std::nullopt,
        platform::coreml::MLComputeUnits computeUnits = platform::coreml::MLComputeUnits::all,
        std::stop_token stop = {});

    // Whether initialize() has succeeded since creation or the last cleanup().
    bool isAvailable() const;

    // Loads the models, the G2P model and the lexicon (an unreadable lexicon leaves a G2P-only
    // front end, with a warning); does nothing once ready. The G2P files are fetched into the
    // synthesis cache's models folder, where the shared G2P model reads them, whatever
    // directory the manager has. After a failure the manager stays not ready.
    void initialize(std::stop_token stop = {});

    // The text phonemized, chunked and spoken.
    std::vector<float> synthesize(std::string_view text, const std::filesystem::path& referenceAudio, float alpha,
                                  float beta, std::uint64_t noiseSeed, std::stop_token stop = {});
    // A phoneme string, encoded whole after the pad and never chunked.
    std::vector<float> synthesizeIpa(std::string_view ipa, const std::filesystem::path& referenceAudio, float alpha,
                                     float beta, std::uint64_t noiseSeed, std::stop_token stop = {});
    // The caller's token ids, unchanged (no pad is added).
    std::vector<float> synthesize(const std::vector<std::int32_t>& tokenIds,
                                  const std::filesystem::path& referenceAudio, float alpha, float beta,
                                  std::uint64_t noiseSeed, std::stop_token stop = {});
    // Token ids and a reference mel from referenceMel(), without reading any recording.
    std::vector<float> synthesize(const std::vector<std::int32_t>& tokenIds, const std::vector<float>& referenceMel,
                                  std::int64_t referenceMelFrames, float alpha, float beta, std::uint64_t noiseSeed,
                                  std::stop_token stop = {});

    // The reference mel of a recording (80 rows of `frames` values), to speak several texts in
    // one voice without reading the file each time.
    ReferenceMel referenceMel(const std::filesystem::path& referenceAudio) const;

    // Unloads the models and drops every part; initialize() builds them anew.
    void cleanup();

private:
    void load(std::stop_token stop);
    std::shared_ptr<StyleTTS2Synthesizer> requireSynthesizer() const;
    std::shared_ptr<StyleTTS2MelExtractor> requireMelExtractor() const;
    ReferenceMel melOf(StyleTTS2MelExtractor& extractor, const std::filesystem::path& referenceAudio) const;
    std::vector<float> speak(const std::vector<std::int32_t>& ids, const std::filesystem::path& referenceAudio,
                             float alpha, float beta, std::uint64_t noiseSeed, const std::stop_token& stop);

    const AppLogger logger_;
    const std::optional<std::filesystem::path> directory_;
    const platform::coreml::MLComputeUnits computeUnits_;
    G2PModel& g2p_;

    mutable std::mutex mutex_;
    SharedLoad sharedLoad_;
    std::shared_ptr<StyleTTS2ModelStore> store_;
    std::shared_ptr<const StyleTTS2Phonemizer> phonemizer_;
    std::shared_ptr<StyleTTS2MelExtractor> melExtractor_;
    std::shared_ptr<StyleTTS2Synthesizer> synthesizer_;
    // The mel extractor keeps scratch: one reference at a time.
    mutable std::mutex referenceMutex_;
};

}  // namespace aurivox
