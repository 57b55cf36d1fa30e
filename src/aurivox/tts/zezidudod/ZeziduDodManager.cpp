/*
 * Turns text into speech in three steps. resolveFrontend() picks the path for the variant and
 * yields phonemes, synthesizePhonemes() loads the store, encodes the phonemes, chooses the style
 * and runs the synthesizer, and wav() packs the samples. Calls that start from phonemes skip the
 * first step. The model store holds the loaded models, vocabulary and voice packs, while the
 * manager itself keeps the default voice, the custom English lexicon and one cached English
 * phonemizer under its lock. No call to initialize() is needed first, because each path asks the
 * store for what it uses.
 */
#include "aurivox/tts/zezidudod/ZeziduDodManager.h"

#include <algorithm>

#include "aurivox/shared/AudioWAV.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "aurivox/tts/shared/EnglishTextNormalizer.h"
#include "aurivox/tts/shared/VeveTextNormalizer.h"
#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/assets/ZeziduDodResourceDownloader.h"
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseCutlet.h"
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseG2P.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinG2P.h"
#include "aurivox/tts/zezidudod/g2p/spanish/SpanishG2P.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodSynthesizer.h"
#include "platform/foundation/Cancellation.h"
#include "platform/foundation/LocalizedDescription.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace fs = std::filesystem;
using platform::foundation::Cancellation;
using platform::foundation::Text;

// A store passed in is used as it is, and directory and computeUnits are then ignored, so it
// should be one made for the same variant. g2p is held by reference and must outlive the manager.
ZeziduDodManager::ZeziduDodManager(ZeziduDodVariant variant, std::optional<std::string> defaultVoice,
                                   std::optional<fs::path> directory, ZeziduDodComputeUnits computeUnits,
                                   std::shared_ptr<ZeziduDodModelStore> modelStore, G2PModel& g2p)
    : logger_(LogCategory::zeziduDodManager),
      store_(modelStore ? std::move(modelStore)
                        : std::make_shared<ZeziduDodModelStore>(std::move(directory), computeUnits, variant)),
      variant_(variant),
      g2p_(g2p),
      defaultVoice_(defaultVoice ? std::move(*defaultVoice) : std::string(variant.defaultVoice())) {}

// Mandarin and Japanese have no branch of their own; their front ends are requested when the first
// text arrives.
void ZeziduDodManager::initialize(const std::optional<std::set<std::string>>& preloadVoices, std::stop_token stop) {
    store_->loadIfNeeded(stop);
    if (variant_ == ZeziduDodVariant::english) {
        ZeziduDodResourceDownloader::ensureG2PAssets(std::nullopt, {}, stop);
        g2p_.ensureModelsAvailable();
        // The result is not looked at: a missing lexicon does not fail the start, since
        // ensureEnglishPhonemizer() can build a phonemizer without one.
        ZeziduDodResourceDownloader::ensureEnglishLexicon(std::nullopt, stop);
    } else if (variant_ == ZeziduDodVariant::spanish) {
        store_->spanishLexicon(stop);
    } else if (variant_ == ZeziduDodVariant::french) {
        store_->frenchG2PPipeline(stop);
        ZeziduDodResourceDownloader::ensureMultilingualG2PAssets(std::nullopt, {}, stop);
    }
    // Absent and empty sets both load nothing. The set is walked in sorted order, and the first
    // voice that throws ends the loop.
    if (preloadVoices) {
        for (const auto& voice : *preloadVoices) store_->voicePack(voice, stop);
    }
}

// Speaks for the store only; front-end data such as the English lexicon may still have to be
// fetched when this is true.
bool ZeziduDodManager::isAvailable() const { return store_->isLoaded(); }

// The name is not checked here. An unknown voice shows up at the next synthesis that asks the
// store for its pack.
void ZeziduDodManager::setDefaultVoice(std::string voice) {
    std::lock_guard lock(mutex_);
    defaultVoice_ = std::move(voice);
}

std::string ZeziduDodManager::defaultVoice() const {
    std::lock_guard lock(mutex_);
    return defaultVoice_;
}

void ZeziduDodManager::setEnglishCustomLexicon(std::map<std::string, std::string> lexicon) {
    std::lock_guard lock(mutex_);
    englishCustomLexicon_ = std::move(lexicon);
    // A phonemizer carries the custom entries it was built with, so the cached one would go on
    // using the old lexicon. A call that already holds it can finish, because the pointer is
    // shared.
    englishPhonemizer_.reset();
}

void ZeziduDodManager::setMandarinCustomLexicon(MandarinCustomLexicon lexicon) {
    store_->setMandarinCustomLexicon(std::move(lexicon));
}

void ZeziduDodManager::cleanup() {
    store_->cleanup();
    // Taken only after the store has finished, so the manager's lock is not held during the
    // store's work.
    std::lock_guard lock(mutex_);
    englishPhonemizer_.reset();
}

// Returns the cached phonemizer or builds one in stages: custom entries, then the symbols of the
// vocabulary, then the word lists. Only a complete build is cached. The early returns hand out a
// reduced phonemizer without storing it, so the next call tries for the full one again.
std::shared_ptr<const ZeziduDodEnglishPhonemizer> ZeziduDodManager::ensureEnglishPhonemizer(
    const std::stop_token& stop) {
    ZeziduDodEnglishPhonemizer phonemizer;
    {
        // The cache check and the copy of the custom lexicon share one lock, which ends before the
        // slow loading below.
        std::lock_guard lock(mutex_);
        if (englishPhonemizer_) return englishPhonemizer_;
        phonemizer.customLexicon = {englishCustomLexicon_.begin(), englishCustomLexicon_.end()};
    }
    // Moves the phonemizer out, so it can be used once per call; both uses return at once.
    const auto withoutLexicon = [&](const std::exception_ptr& error) {
        logger_.warning("English lexicon unavailable (" + platform::foundation::localizedDescription(error) +
                        "); using BART G2P only");
        return std::make_shared<const ZeziduDodEnglishPhonemizer>(std::move(phonemizer));
    };

    std::optional<ZeziduDodVocab> vocab;
    try {
        store_->loadIfNeeded(stop);
        vocab = store_->vocabulary();
    } catch (...) {
        // Without this test a stop would be logged as a missing lexicon and the call would carry
        // on. The bare throw keeps the exception's own type.
        if (RetryPolicy::isCancellation(std::current_exception())) throw;
        return withoutLexicon(std::current_exception());
    }

    std::set<std::string> allowedTokens;
    for (const auto& [symbol, id] : vocab->map()) {
        allowedTokens.insert(symbol);
        const auto scalars = Text::scalars(symbol);
        // Only the first scalar decides, so a letter followed by a combining mark still counts as
        // a letter. The fallback value avoids calling front() on an empty sequence.
        const char32_t first = scalars.empty() ? U'\0' : scalars.front();
        // What is neither letter, number nor whitespace is taken as punctuation: "," is added,
        // while "a" and " " are not.
        if (!Text::isLetter(first) && !Text::isNumber(first) && !Text::isWhitespace(first)) {
            phonemizer.allowedPunctuation.insert(symbol);
        }
    }

    // Stands outside the try blocks, so a cancellation here reaches the caller directly. No folder
    // means a phonemizer with custom entries and punctuation but no word lists.
    const auto folder = ZeziduDodResourceDownloader::ensureEnglishLexicon(std::nullopt, stop);
    if (!folder) return std::make_shared<const ZeziduDodEnglishPhonemizer>(std::move(phonemizer));
    try {
        // Takes no stop token, so a failure here is handled as an unreadable lexicon without a
        // test for cancellation.
        englishLexiconCache_.ensureLoaded(*folder, allowedTokens);
    } catch (...) {
        return withoutLexicon(std::current_exception());
    }
    // A local object, so the maps can be moved out of it without emptying the cache.
    auto lexicons = englishLexiconCache_.lexicons();
    phonemizer.wordToPhonemes = std::move(lexicons.word);
    phonemizer.caseSensitiveWordToPhonemes = std::move(lexicons.caseSensitive);
    auto built = std::make_shared<const ZeziduDodEnglishPhonemizer>(std::move(phonemizer));
    std::lock_guard lock(mutex_);
    englishPhonemizer_ = built;
    // Returns the local pointer, not the field, which another thread may change as soon as the
    // lock is released.
    return built;
}

namespace {

// The library's own answer, or the text as written when it gives none.
std::string libraryNormalized(std::string_view text, VeveTextNormalizer::Language language) {
    auto normalized = VeveTextNormalizer::grammarNormalized(text, language);
    return normalized ? std::move(*normalized) : std::string(text);
}

// Punctuation alone, such as "?!", counts as no phonemes, and so does an empty string, because
// none_of is true for an empty range. The error names the caller's text, not its normalized form.
std::string nonEmpty(std::string phonemes, std::string_view text) {
    const auto scalars = Text::scalars(phonemes);
    if (std::none_of(scalars.begin(), scalars.end(), Text::isLetter))
        throw ZeziduDodError::inputProcessingFailed("G2P produced no phonemes for '" + std::string(text) + "'");
    return phonemes;
}

}  // namespace

// English is what remains after the four tests, so a new variant without a branch of its own would
// run through the English path.
ZeziduDodManager::Frontend ZeziduDodManager::resolveFrontend(std::string_view text, std::stop_token stop) {
    if (variant_ == ZeziduDodVariant::spanish) {
        std::string normalized = libraryNormalized(text, VeveTextNormalizer::Language::spanish);
        auto phonemes = nonEmpty(SpanishG2P::phonemize(normalized, store_->spanishLexicon(stop)), text);
        // The normalized text is moved only now, as the phonemizer above still reads it.
        return Frontend{std::move(normalized), std::move(phonemes)};
    }
    if (variant_ == ZeziduDodVariant::french) {
        std::string normalized = libraryNormalized(text, VeveTextNormalizer::Language::french);
        auto phonemes = nonEmpty(store_->frenchG2PPipeline(stop)->phonemize(normalized, stop), text);
        return Frontend{std::move(normalized), std::move(phonemes)};
    }
    if (variant_ == ZeziduDodVariant::mandarin) return resolveMandarin(text, stop);
    if (variant_ == ZeziduDodVariant::japanese) return resolveJapanese(text, stop);
    std::string normalized = EnglishTextNormalizer::normalizeForFrontend(text);
    const auto phonemizer = ensureEnglishPhonemizer(stop);
    std::string phonemes =
        phonemizer->phonemize(normalized, [this](const std::string& key) { return g2p_.phonemize(key); });
    return Frontend{std::move(normalized), std::move(phonemes)};
}

ZeziduDodManager::Frontend ZeziduDodManager::resolveMandarin(std::string_view text, const std::stop_token& stop) {
    store_->loadIfNeeded(stop);
    std::string normalized = libraryNormalized(text, VeveTextNormalizer::Language::mandarin);
    // Text without Chinese characters goes on as phonemes, but in its normalized form, whereas the
    // Japanese path passes ready phonemes on untouched. An absent normalizedText tells the caller
    // that no text was phonemized.
    if (!MandarinG2P::looksLikeHanzi(normalized)) return Frontend{std::nullopt, std::move(normalized)};
    std::string phonemes = store_->mandarinG2PPipeline(stop).phonemize(normalized);
    return Frontend{std::move(normalized), std::move(phonemes)};
}

ZeziduDodManager::Frontend ZeziduDodManager::resolveJapanese(std::string_view text, const std::stop_token& stop) {
    // The empty test is needed because all_of is true for an empty range, which would make empty
    // text count as ready phonemes.
    if (!text.empty() && looksLikePrecomputedJapaneseIPA(text)) return Frontend{std::nullopt, std::string(text)};
    std::string normalized =
        libraryNormalized(JapaneseCutlet::foldingHalfWidthForms(text), VeveTextNormalizer::Language::japanese);
    std::string phonemes = store_->japaneseG2PPipeline(stop)->phonemize(normalized);
    return Frontend{std::move(normalized), std::move(phonemes)};
}

bool ZeziduDodManager::looksLikePrecomputedJapaneseIPA(std::string_view text) {
    const auto allowed = [](char32_t c) {
        // The gap from 0x30 to 0x39 leaves out the digits, which have to be read out as words. So
        // "OK" passes as ready phonemes, while "3時" fails on both characters: 3 is 0x33 and 時 is
        // 0x6642. A line break (0x0A) fails as well.
        return (c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x7E) || c == 0xAB || c == 0xBB ||
               (c >= 0xC0 && c <= 0x3FF) || (c >= 0x1D00 && c <= 0x1DBF) || (c >= 0x2010 && c <= 0x2027) ||
               c == 0x2039 || c == 0x203A;
    };
    const auto scalars = Text::scalars(text);
    return std::all_of(scalars.begin(), scalars.end(), allowed);
}

// Runs with a default stop token, so downloads started by a first use can't be cancelled from
// here.
std::string ZeziduDodManager::phonemes(std::string_view text) { return resolveFrontend(text).phonemes; }

ZeziduDodSynthesisResult ZeziduDodManager::synthesizePhonemes(std::string_view phonemes,
                                                              const std::optional<std::string>& voice, float speed,
                                                              const std::stop_token& stop) {
    Cancellation::check(stop);
    // Must precede vocabulary() and the synthesizer, which rely on a loaded store. The stop is
    // checked on both sides, since loading can take long.
    store_->loadIfNeeded(stop);
    Cancellation::check(stop);
    const ZeziduDodVocab vocab = store_->vocabulary();
    // Only an absent voice selects the default, which is read under the lock at this moment; an
    // empty string is passed on as a name.
    const ZeziduDodVoicePack pack = store_->voicePack(voice ? *voice : defaultVoice(), stop);
    Cancellation::check(stop);
    const auto inputIds = vocab.encode(phonemes);
    // The style follows the length of the phoneme string and not the number of ids in inputIds.
    const auto style = pack.slice(static_cast<long long>(ZeziduDodVocab::phonemeLength(phonemes)));
    return ZeziduDodSynthesizer::synthesize(inputIds, style.styleS, style.styleTimbre, speed, *store_, stop);
}

ZeziduDodSynthesisResult ZeziduDodManager::synthesizeDetailed(std::string_view text,
                                                              const std::optional<std::string>& voice, float speed,
                                                              std::stop_token stop) {
    Cancellation::check(stop);
    Frontend front = resolveFrontend(text, stop);
    // Reads front.phonemes through a view, so the string may be moved into the result only after
    // this call has returned.
    ZeziduDodSynthesisResult result = synthesizePhonemes(front.phonemes, voice, speed, stop);
    result.normalizedText = std::move(front.normalizedText);
    result.phonemes = std::move(front.phonemes);
    return result;
}

ZeziduDodSynthesisResult ZeziduDodManager::synthesizeFromPhonemesDetailed(std::string_view phonemes,
                                                                          const std::optional<std::string>& voice,
                                                                          float speed, std::stop_token stop) {
    ZeziduDodSynthesisResult result = synthesizePhonemes(phonemes, voice, speed, stop);
    // There was no text to normalize, and the phonemes are reported exactly as the caller gave
    // them.
    result.normalizedText.reset();
    result.phonemes = std::string(phonemes);
    return result;
}

std::vector<std::uint8_t> ZeziduDodManager::wav(const ZeziduDodSynthesisResult& result) {
    try {
        return AudioWAV::data(result.samples, static_cast<double>(result.sampleRate), false);
    } catch (const std::exception& error) {
        // Gives callers one error type for the engine, with the writer's own message at the end of
        // the text.
        throw ZeziduDodError::audioConversionFailed(error.what());
    }
}

std::vector<std::uint8_t> ZeziduDodManager::synthesize(std::string_view text, const std::optional<std::string>& voice,
                                                       float speed, std::stop_token stop) {
    // Synthesis finishes before wav() is entered, so its errors keep their own case and are not
    // reported as failed audio conversion.
    return wav(synthesizeDetailed(text, voice, speed, std::move(stop)));
}

std::vector<std::uint8_t> ZeziduDodManager::synthesizeFromPhonemes(std::string_view phonemes,
                                                                   const std::optional<std::string>& voice,
                                                                   float speed, std::stop_token stop) {
    return wav(synthesizeFromPhonemesDetailed(phonemes, voice, speed, std::move(stop)));
}

}  // namespace aurivox
