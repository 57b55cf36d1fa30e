#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/tts/g2p/G2PModel.h"
#include "aurivox/tts/shared/LexiconAssetCache.h"
#include "aurivox/tts/zezidudod/ZeziduDodConstants.h"
#include "aurivox/tts/zezidudod/ZeziduDodVariant.h"
#include "aurivox/tts/zezidudod/g2p/english/ZeziduDodEnglishPhonemizer.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinCustomLexicon.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodComputeUnits.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodModelStore.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodSynthesisResult.h"

namespace aurivox {

// The Kokoro engine's entry object for one language variant: text (or a ready phoneme string)
// to 24,000 Hz speech through the variant's front end, the vocabulary, the voice's style rows
// and the seven-stage synthesizer. Loads what it needs on first use.
//
// Thread-safe: one lock guards the manager's own fields and is never held while the store,
// the downloader, the front ends or the synthesizer work, so calls overlap; two English calls
// may each build a phonemizer while none is cached (the last one stored stays).
class ZeziduDodManager {
public:
    struct Frontend {
        std::optional<std::string> normalizedText;
        std::string phonemes;
    };

    // `modelStore` absent: a store of its own from `directory`, `computeUnits` and the variant.
    // `g2p` is the English fallback (the shared model).
    explicit ZeziduDodManager(
        ZeziduDodVariant variant = ZeziduDodVariant::english, std::optional<std::string> defaultVoice = std::nullopt,
        std::optional<std::filesystem::path> directory = std::nullopt,
        ZeziduDodComputeUnits computeUnits = ZeziduDodComputeUnits::defaultUnits(),
        std::shared_ptr<ZeziduDodModelStore> modelStore = nullptr,
        G2PModel& g2p = G2PModel::shared());

    // Loads the store, then the variant's front-end data (English: the G2P files and models and
    // the lexicon file; Spanish: the lexicon; French: the front end and the multilingual G2P
    // files), then each voice of `preloadVoices`. Failures pass through unchanged; work done stays done.
    // `stop` cancels every download (platform::foundation::CancellationError).
    void initialize(const std::optional<std::set<std::string>>& preloadVoices = std::nullopt, std::stop_token stop = {});

    bool isAvailable() const;
    void setDefaultVoice(std::string voice);
    // Drops the cached English phonemizer; the lexicon file is not read again.
    void setEnglishCustomLexicon(std::map<std::string, std::string> lexicon);
    // Kept by the store for Mandarin front ends built later and put into the one built already;
    // accepted by every variant.
    void setMandarinCustomLexicon(MandarinCustomLexicon lexicon);
    // Releases the store's models, vocabulary and packs and the English phonemizer; the default
    // voice, the custom lexicon and the loaded lexicon cache stay.
    void cleanup();

    // A 16-bit mono WAV file at 24,000 Hz of the samples as synthesized (not normalised).
    //
    // Every synthesis takes a `stop`: it cancels every download the call starts (the store's
    // load, the voice packs, and the first-use files of each language's front end) and is
    // checked before the front end, after it, after the load and the voice and between the
    // synthesizer's stages; a stop ends the call with platform::foundation::CancellationError.
    // What was loaded before the stop stays loaded.
    std::vector<std::uint8_t> synthesize(std::string_view text, const std::optional<std::string>& voice = std::nullopt,
                                         float speed = ZeziduDodConstants::defaultSpeed, std::stop_token stop = {});
    ZeziduDodSynthesisResult synthesizeDetailed(std::string_view text,
                                                const std::optional<std::string>& voice = std::nullopt,
                                                float speed = ZeziduDodConstants::defaultSpeed,
                                                std::stop_token stop = {});
    std::string phonemes(std::string_view text);
    // English through its normaliser and phonemizer; Spanish and French through the library's
    // grammar pass (the text as written when it gives nothing) and the store's front end, where
    // phonemes without a letter are ZeziduDodError::inputProcessingFailed naming the text.
    // Mandarin: the store is loaded, the text normalised, and text without an ideograph taken as
    // a ready phoneme string. Japanese: text made only of IPA, Latin letters and punctuation is
    // taken as ready phonemes as it stands; other text is folded, normalised and phonemized.
    // The front ends' and the store's errors pass through unchanged. `stop` cancels the store's
    // load where a front end needs it (English, Mandarin) and the front ends' own first-use
    // downloads (the English lexicon, the Spanish and French lexicons and French fallback files,
    // the Mandarin dictionaries and tables, the Japanese dictionary); a cancellation there is
    // thrown, never taken for a lexicon that cannot be had.
    Frontend resolveFrontend(std::string_view text, std::stop_token stop = {});
    std::vector<std::uint8_t> synthesizeFromPhonemes(std::string_view phonemes,
                                                     const std::optional<std::string>& voice = std::nullopt,
                                                     float speed = ZeziduDodConstants::defaultSpeed,
                                                     std::stop_token stop = {});
    ZeziduDodSynthesisResult synthesizeFromPhonemesDetailed(std::string_view phonemes,
                                                            const std::optional<std::string>& voice = std::nullopt,
                                                            float speed = ZeziduDodConstants::defaultSpeed,
                                                            std::stop_token stop = {});

    ZeziduDodVariant variant() const { return variant_; }
    std::string defaultVoice() const;

private:
    std::shared_ptr<const ZeziduDodEnglishPhonemizer> ensureEnglishPhonemizer(const std::stop_token& stop);
    Frontend resolveMandarin(std::string_view text, const std::stop_token& stop);
    Frontend resolveJapanese(std::string_view text, const std::stop_token& stop);
    // Whether every scalar lies in the ranges a ready Japanese phoneme string is written in:
    // printable ASCII but digits, the guillemets, Latin letters with diacritics, IPA and its
    // modifiers, combining marks, Greek, phonetic extensions and general punctuation.
    static bool looksLikePrecomputedJapaneseIPA(std::string_view text);
    ZeziduDodSynthesisResult synthesizePhonemes(std::string_view phonemes, const std::optional<std::string>& voice,
                                                float speed, const std::stop_token& stop);
    static std::vector<std::uint8_t> wav(const ZeziduDodSynthesisResult& result);

    AppLogger logger_;
    const std::shared_ptr<ZeziduDodModelStore> store_;
    const ZeziduDodVariant variant_;
    G2PModel& g2p_;
    mutable std::mutex mutex_;
    std::string defaultVoice_;
    std::shared_ptr<const ZeziduDodEnglishPhonemizer> englishPhonemizer_;
    std::map<std::string, std::string> englishCustomLexicon_;
    LexiconAssetCache englishLexiconCache_;
};

}  // namespace aurivox
