/*
 * Loads the Plivet models and an English front end, then speaks text or phonemes chunk by chunk.
 * Text is phonemized and passed to the phoneme path, which cuts it, maps each chunk to ids and
 * joins the resulting audio with silences. The store, synthesizer and phonemizer are shared
 * pointers guarded by one mutex; calls copy the pointer they need under the lock and work on the
 * copy after releasing it. Loading publishes the synthesizer before the phonemizer, so phoneme
 * input becomes usable first.
 */
#include "aurivox/tts/plivet/PlivetManager.h"

#include <exception>
#include <set>
#include <string>
#include <utility>

#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "aurivox/tts/plivet/PlivetError.h"
#include "aurivox/tts/plivet/PlivetSymbols.h"
#include "aurivox/tts/shared/PhonemeChunker.h"
#include "aurivox/tts/styletts2/pipeline/tokenizer/StyleTTS2FrontEnd.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/LocalizedDescription.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace fs = std::filesystem;
using platform::coreml::MLComputeUnits;

// The G2P model is kept by reference and must outlive the manager.
PlivetManager::PlivetManager(PlivetVariant variant, std::optional<fs::path> directory, MLComputeUnits computeUnits,
                             float noiseScale, float speed, G2PModel& g2p)
    : logger_(LogCategory::plivetManager),
      variant_(variant),
      directory_(std::move(directory)),
      computeUnits_(computeUnits),
      noiseScale_(noiseScale),
      speed_(speed),
      g2p_(g2p) {}

std::unique_ptr<PlivetManager> PlivetManager::downloadAndCreate(PlivetVariant variant,
                                                                std::optional<fs::path> directory,
                                                                MLComputeUnits computeUnits, std::stop_token stop) {
    auto manager = std::make_unique<PlivetManager>(variant, std::move(directory), computeUnits);
    manager->initialize(std::move(stop));
    return manager;
}

// Reports the synthesizer alone: it can be true while the front end is still being prepared and
// text input still throws notInitialized.
bool PlivetManager::isAvailable() const {
    std::lock_guard lock(mutex_);
    return synthesizer_ != nullptr;
}

void PlivetManager::initialize(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // The loader locks the same non-recursive mutex itself, so it must run with this lock
    // released. The presence of the synthesizer is what marks the work as done.
    sharedLoad_.run(lock, stop, [&] { return synthesizer_ != nullptr; }, [&] { load(stop); });
}

void PlivetManager::load(std::stop_token stop) {
    auto store = std::make_shared<PlivetModelStore>(variant_, directory_, computeUnits_);
    // An error here leaves the members untouched, since nothing has been published yet.
    store->loadIfNeeded(stop);
    {
        std::lock_guard lock(mutex_);
        store_ = store;
        synthesizer_ = std::make_shared<const PlivetSynthesizer>(store, variant_);
    }
    std::shared_ptr<const StyleTTS2Phonemizer> phonemizer;
    try {
        phonemizer = prepareFrontEnd(stop);
    } catch (...) {
        const auto error = std::current_exception();
        // Cancellation and failure part ways here. After a mere failure the synthesizer stays, so
        // a later initialize() counts as done and does not retry the lexicon; after a cancellation
        // it must be cleared or the front end would never be prepared.
        if (RetryPolicy::isCancellation(error)) {
            // A stopped initialize() leaves nothing half made that the next one would skip.
            {
                std::lock_guard lock(mutex_);
                store_.reset();
                synthesizer_.reset();
            }
            store->unload();
            throw;
        }
        const std::string text = platform::foundation::localizedDescription(error);
        logger_.warning("English frontend load failed (" + text +
                        "); text synthesis unavailable, use synthesize(ipa:). Detail: " + text);
        // With both word maps empty, words have no lexicon entry to match and depend on the G2P
        // callback. The callback captures this manager, so the phonemizer must not be used after
        // the manager is gone.
        phonemizer = std::make_shared<const StyleTTS2Phonemizer>(
            StyleTTS2Phonemizer::WordMap{}, StyleTTS2Phonemizer::WordMap{},
            [this](const std::string& word) { return g2p_.phonemize(word); });
    }
    std::lock_guard lock(mutex_);
    phonemizer_ = std::move(phonemizer);
}

std::shared_ptr<const StyleTTS2Phonemizer> PlivetManager::prepareFrontEnd(std::stop_token stop) const {
    const fs::path folder = StyleTTS2FrontEnd::prepareAssets(g2p_, std::move(stop));
    std::set<std::string> allowed;
    // The lexicon is loaded against the engine's own symbols, each turned into a one-character
    // string.
    for (const char32_t symbol : PlivetSymbols::symbols()) allowed.insert(platform::foundation::Text::fromScalars({&symbol, 1}));
    auto lexicons = StyleTTS2FrontEnd::loadLexicon(folder, allowed);
    // Counted before the map is moved into the phonemizer below.
    const std::size_t entries = lexicons.word.size();
    auto phonemizer = std::make_shared<const StyleTTS2Phonemizer>(
        std::move(lexicons.word), std::move(lexicons.caseSensitive),
        [this](const std::string& word) { return g2p_.phonemize(word); });
    logger_.info("Plivet " + variant_.rawValue() + " ready \u2014 lexicon " + std::to_string(entries) +
                 " entries, compute " + MLModelConfigurationUtils::computeUnitsName(computeUnits_));
    return phonemizer;
}

std::vector<float> PlivetManager::synthesize(std::string_view text, std::uint64_t noiseSeed, std::stop_token stop) {
    std::shared_ptr<const StyleTTS2Phonemizer> phonemizer;
    {
        std::lock_guard lock(mutex_);
        // The copied pointer keeps the phonemizer alive if cleanup() drops the member meanwhile.
        phonemizer = phonemizer_;
    }
    if (!phonemizer) throw PlivetError::notInitialized();
    std::string phonemes;
    try {
        phonemes = phonemizer->phonemize(text);
    } catch (...) {
        throw PlivetError::phonemizationFailed(platform::foundation::localizedDescription(std::current_exception()));
    }
    // The synthesizer is fetched under a second lock, so a cleanup() between the two steps ends in
    // notInitialized.
    return synthesizeIpa(phonemes, noiseSeed, std::move(stop));
}

std::vector<float> PlivetManager::synthesizeIpa(std::string_view ipa, std::uint64_t noiseSeed, std::stop_token stop) {
    std::shared_ptr<const PlivetSynthesizer> synthesizer;
    {
        std::lock_guard lock(mutex_);
        synthesizer = synthesizer_;
    }
    if (!synthesizer) throw PlivetError::notInitialized();
    const auto chunks = PhonemeChunker::chunk(ipa, PlivetConstants::maxPhonemeChunkChars);
    if (chunks.empty()) throw PlivetError::inputProcessingFailed("no speakable phonemes in input");

    std::vector<float> audio;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        // Blanks surround every symbol, so n symbols give 2n + 1 ids: a full chunk of 240 gives
        // 481, and a chunk without known symbols gives a lone blank, which the next test catches.
        const auto ids = PlivetSymbols::intersperse(PlivetSymbols::sequence(chunks[i]));
        if (ids.size() < 2) continue;  // nothing the models know: no audio, no pause
        // The pause belongs to the preceding chunk's ending: after "a." come 5280 zeros, then the
        // next chunk. Nothing is added after the last one.
        if (i > 0) audio.insert(audio.end(), pauseSamples(chunks[i - 1]), 0.0f);
        // Unsigned arithmetic wraps: the seed after 2^64 - 1 is 0, the synthesizer's constant.
        const std::uint64_t seed = noiseSeed + static_cast<std::uint64_t>(i);
        // The stop token is copied, not moved, because later chunks need it too.
        const auto samples = synthesizer->synthesize(ids, noiseScale_, speed_, seed, stop);
        audio.insert(audio.end(), samples.begin(), samples.end());
    }
    if (audio.empty()) throw PlivetError::inputProcessingFailed("synthesis produced no audio");
    return audio;
}

std::size_t PlivetManager::pauseSamples(std::string_view chunk) {
    // Trimming lets "Wait? " still end in "?" and get 6720 zeros, which is 0.28 s at 24,000
    // samples per second. An empty or blank chunk matches no mark and gets the default 1920.
    std::size_t end = chunk.size();
    while (end > 0 && (chunk[end - 1] == ' ' || chunk[end - 1] == '\t')) --end;
    const std::string last = platform::foundation::Text::suffix(chunk.substr(0, end), 1);
    if (last == "?") return 6720;
    if (last == "!") return 5760;
    if (last == ".") return 5280;
    if (last == ";") return 3840;
    if (last == ":") return 3120;
    if (last == ",") return 2160;
    return 1920;
}

void PlivetManager::cleanup() {
    std::shared_ptr<PlivetModelStore> store;
    {
        std::lock_guard lock(mutex_);
        // Taking the store out under the lock lets the unload below run without it. A second call
        // finds no store and does nothing.
        store = std::move(store_);
        store_.reset();
        synthesizer_.reset();
        phonemizer_.reset();
    }
    if (store) store->unload();
}

}  // namespace aurivox
