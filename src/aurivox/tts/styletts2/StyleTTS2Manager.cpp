/*
 * Turns text, phonemes or token ids into audio by handing ids and a reference mel to one
 * synthesizer. initialize() runs load(), which builds the model store, phonemizer, mel extractor
 * and synthesizer; before that the synthesize calls throw notInitialized. Text passes through the
 * phonemizer, the chunker and the encoder; phoneme strings join at the encoder and token ids after
 * it. Calls copy the shared_ptr they need under mutex_ and work on the copy with the lock
 * released, so cleanup() can drop the members while a call is running. referenceMutex_ separately
 * serialises the reading and analysis of recordings.
 */
#include "aurivox/tts/styletts2/StyleTTS2Manager.h"

#include <exception>
#include <set>
#include <string>
#include <utility>

#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/tts/shared/PhonemeChunker.h"
#include "aurivox/tts/styletts2/StyleTTS2Constants.h"
#include "aurivox/tts/styletts2/StyleTTS2Error.h"
#include "aurivox/tts/styletts2/pipeline/tokenizer/StyleTTS2FrontEnd.h"
#include "aurivox/tts/styletts2/pipeline/tokenizer/StyleTTS2TextCleaner.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

namespace fs = std::filesystem;
using platform::coreml::MLComputeUnits;

namespace {

// Throws CancellationError once a stop is requested. It is used between chunks, where the audio
// gathered so far is then discarded.
void checkStop(const std::stop_token& stop) {
    if (stop.stop_requested()) throw platform::foundation::CancellationError();
}

// The recording as mono floats at the engine's rate; any failure is unsupportedReferenceAudio.
std::vector<float> loadReferenceAudio(const fs::path& url) {
    // The catch takes every exception type, so callers see one case whatever the converter threw;
    // the original type is lost and its text kept.
    try {
        const AudioConverter converter(static_cast<double>(StyleTTS2Constants::sampleRate), false);
        return converter.resampleAudioFile(url.string());
    } catch (...) {
        throw StyleTTS2Error::unsupportedReferenceAudio(
            platform::foundation::localizedDescription(std::current_exception()));
    }
}

}  // namespace

StyleTTS2Manager::StyleTTS2Manager(std::optional<fs::path> directory, MLComputeUnits computeUnits, G2PModel& g2p)
    : logger_(LogCategory::styleTTS2Manager), directory_(std::move(directory)), computeUnits_(computeUnits), g2p_(g2p) {}

std::unique_ptr<StyleTTS2Manager> StyleTTS2Manager::downloadAndCreate(std::optional<fs::path> cacheDirectory,
                                                                      MLComputeUnits computeUnits,
                                                                      std::stop_token stop) {
    // The G2P model is not a parameter here, so the manager gets the constructor's default,
    // G2PModel::shared(). If initialize() throws, the unique_ptr destroys the manager on the way
    // out.
    auto manager = std::make_unique<StyleTTS2Manager>(std::move(cacheDirectory), computeUnits);
    manager->initialize(std::move(stop));
    return manager;
}

bool StyleTTS2Manager::isAvailable() const {
    std::lock_guard lock(mutex_);
    return synthesizer_ != nullptr;
}

void StyleTTS2Manager::initialize(std::stop_token stop) {
    // load() locks mutex_ itself and std::mutex is not recursive, so run() must call it with this
    // lock released; hence a unique_lock that can be handed over. The first lambda is the
    // readiness test, the second the work.
    std::unique_lock lock(mutex_);
    sharedLoad_.run(lock, stop, [&] { return synthesizer_ != nullptr; }, [&] { load(stop); });
}

void StyleTTS2Manager::load(std::stop_token stop) {
    logger_.info(
        "StyleTTS2 phonemizer mirrors Kokoro: Misaki lexicon-cache lookup first, BART G2P CoreML for OOV. Pass IPA "
        "directly via synthesize(ipa:...) when you have a higher-quality phonemizer.");
    auto store = std::make_shared<StyleTTS2ModelStore>(directory_, computeUnits_);
    store->loadIfNeeded(stop);
    {
        // Published before the remaining steps, so that cleanup() can still unload the models if
        // one of them throws. synthesizer_ is not set here, so a first load that fails later
        // leaves isAvailable() false.
        std::lock_guard lock(mutex_);
        store_ = store;
    }
    const fs::path lexiconFolder = StyleTTS2FrontEnd::prepareAssets(g2p_, stop);

    std::set<std::string> allowed;
    for (const auto& symbol : StyleTTS2TextCleaner::symbols()) allowed.insert(symbol);
    LexiconAssetCache::Lexicons lexicons;
    // Only reading the lexicon may fail softly. An exception from prepareAssets() above lies
    // outside this try and ends load().
    try {
        lexicons = StyleTTS2FrontEnd::loadLexicon(lexiconFolder, allowed);
        logger_.info("Loaded Misaki lexicon cache: " + std::to_string(lexicons.word.size()) + " lower entries, " +
                     std::to_string(lexicons.caseSensitive.size()) + " case-sensitive entries");
    } catch (const std::exception& error) {
        logger_.warning(std::string("Lexicon cache load failed (") + error.what() + "); falling back to G2P-only path");
        lexicons = {};
    }
    // The lambda keeps a this pointer to reach g2p_, so a copy of the phonemizer must not be used
    // after the manager is destroyed.
    auto phonemizer = std::make_shared<const StyleTTS2Phonemizer>(
        std::move(lexicons.word), std::move(lexicons.caseSensitive),
        [this](const std::string& word) { return g2p_.phonemize(word); });
    auto melExtractor = std::make_shared<StyleTTS2MelExtractor>(
        StyleTTS2Constants::melNFFT, StyleTTS2Constants::melWinLength, StyleTTS2Constants::melHopLength,
        StyleTTS2Constants::melNMels, StyleTTS2Constants::melFilterSampleRate, StyleTTS2Constants::melLogMean,
        StyleTTS2Constants::melLogStd, StyleTTS2Constants::melLogEpsilon);
    auto synthesizer = std::make_shared<StyleTTS2Synthesizer>(store);
    {
        // The three parts appear under one lock, so no caller can find a synthesizer without its
        // phonemizer and extractor. synthesizer_ doubles as the ready flag for isAvailable() and
        // initialize(), and this point is reached only if nothing above threw.
        std::lock_guard lock(mutex_);
        phonemizer_ = std::move(phonemizer);
        melExtractor_ = std::move(melExtractor);
        synthesizer_ = std::move(synthesizer);
    }
    logger_.info("StyleTTS2 ready (compute units: " + MLModelConfigurationUtils::computeUnitsName(computeUnits_) + ")");
}

std::shared_ptr<StyleTTS2Synthesizer> StyleTTS2Manager::requireSynthesizer() const {
    // Returns a copy of the pointer, so the object stays alive for the caller even if cleanup()
    // resets the member right after the lock is released.
    std::lock_guard lock(mutex_);
    if (!synthesizer_) throw StyleTTS2Error::notInitialized();
    return synthesizer_;
}

std::shared_ptr<StyleTTS2MelExtractor> StyleTTS2Manager::requireMelExtractor() const {
    std::lock_guard lock(mutex_);
    if (!melExtractor_) throw StyleTTS2Error::notInitialized();
    return melExtractor_;
}

StyleTTS2Manager::ReferenceMel StyleTTS2Manager::melOf(StyleTTS2MelExtractor& extractor,
                                                       const fs::path& referenceAudio) const {
    // Taken before the argument below is evaluated, so reading the file and computing the mel both
    // run under it, and a second call waits for the whole of the first. mutex_ is not held, so a
    // long recording does not delay isAvailable().
    std::lock_guard lock(referenceMutex_);
    return extractor.compute(loadReferenceAudio(referenceAudio));
}

std::vector<float> StyleTTS2Manager::synthesize(std::string_view text, const fs::path& referenceAudio, float alpha,
                                                float beta, std::uint64_t noiseSeed, std::stop_token stop) {
    std::shared_ptr<const StyleTTS2Phonemizer> phonemizer;
    {
        std::lock_guard lock(mutex_);
        phonemizer = phonemizer_;
    }
    if (!phonemizer) throw StyleTTS2Error::notInitialized();
    const std::string phonemes = phonemizer->phonemize(text);
    // The limit leaves room for the pad that encode() puts in front: 255 phoneme characters plus
    // the pad make 256, the largest bucket.
    const auto chunks = PhonemeChunker::chunk(phonemes, StyleTTS2Constants::maxPhonemeChunkChars);
    // A result with no chunks takes this path too, so text that yields none still reaches speak()
    // instead of returning empty audio here.
    if (chunks.size() < 2) {
        // One chunk is spoken as the whole string, untrimmed, like a short one.
        return speak(StyleTTS2TextCleaner::encode(phonemes, true), referenceAudio, alpha, beta, noiseSeed, stop);
    }
    // Computed once before the loop: the chunks share one voice, and the recording is read a
    // single time.
    const auto reference = melOf(*requireMelExtractor(), referenceAudio);
    std::vector<float> audio;
    for (const auto& chunk : chunks) {
        checkStop(stop);
        const auto ids = StyleTTS2TextCleaner::encode(chunk, true);
        // Read again for every chunk: a cleanup() meanwhile ends the call.
        const auto samples =
            requireSynthesizer()->synthesize(ids, reference.mel, reference.frames, alpha, beta, noiseSeed, stop);
        audio.insert(audio.end(), samples.begin(), samples.end());
    }
    return audio;
}

std::vector<float> StyleTTS2Manager::synthesizeIpa(std::string_view ipa, const fs::path& referenceAudio, float alpha,
                                                   float beta, std::uint64_t noiseSeed, std::stop_token stop) {
    return speak(StyleTTS2TextCleaner::encode(ipa, true), referenceAudio, alpha, beta, noiseSeed, stop);
}

std::vector<float> StyleTTS2Manager::synthesize(const std::vector<std::int32_t>& tokenIds,
                                                const fs::path& referenceAudio, float alpha, float beta,
                                                std::uint64_t noiseSeed, std::stop_token stop) {
    return speak(tokenIds, referenceAudio, alpha, beta, noiseSeed, stop);
}

std::vector<float> StyleTTS2Manager::synthesize(const std::vector<std::int32_t>& tokenIds,
                                                const std::vector<float>& referenceMel,
                                                std::int64_t referenceMelFrames, float alpha, float beta,
                                                std::uint64_t noiseSeed, std::stop_token stop) {
    // Needs neither the mel extractor nor referenceMutex_, so a call with a ready mel does not
    // wait for a recording being read elsewhere.
    return requireSynthesizer()->synthesize(tokenIds, referenceMel, referenceMelFrames, alpha, beta, noiseSeed, stop);
}

std::vector<float> StyleTTS2Manager::speak(const std::vector<std::int32_t>& ids, const fs::path& referenceAudio,
                                           float alpha, float beta, std::uint64_t noiseSeed,
                                           const std::stop_token& stop) {
    // Both parts are fetched before the recording is read, so a manager that is not ready fails
    // with notInitialized without touching the file.
    const auto extractor = requireMelExtractor();
    const auto synthesizer = requireSynthesizer();
    const auto reference = melOf(*extractor, referenceAudio);
    return synthesizer->synthesize(ids, reference.mel, reference.frames, alpha, beta, noiseSeed, stop);
}

StyleTTS2Manager::ReferenceMel StyleTTS2Manager::referenceMel(const fs::path& referenceAudio) const {
    return melOf(*requireMelExtractor(), referenceAudio);
}

void StyleTTS2Manager::cleanup() {
    std::shared_ptr<StyleTTS2ModelStore> store;
    {
        std::lock_guard lock(mutex_);
        // The store is moved out under the lock and unloaded after it, so a slow unload does not
        // hold up other calls. A second cleanup() finds a null store and skips unload().
        store = std::move(store_);
        store_.reset();
        phonemizer_.reset();
        melExtractor_.reset();
        synthesizer_.reset();
    }
    if (store) store->unload();
}

}  // namespace aurivox
