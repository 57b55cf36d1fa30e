/*
 * Runs a synthesis from text, phonemes or ids through one path: strings become token ids, then
 * speak() reads the prompt recording and calls the synthesizer. mutex_ guards the three shared
 * pointers and is held just long enough to copy or swap them, so the slow work uses local
 * references. initialize() must succeed before a synthesis can run; cleanup() takes the models
 * away again, while the text converter survives it.
 */
#include "aurivox/tts/tarntts/TarnTtsManager.h"

#include <exception>
#include <utility>

#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

namespace fs = std::filesystem;
using platform::coreml::MLComputeUnits;

namespace {

// Carries the store and its synthesizer out of the load together, so both members are set in one
// locked step and a new store is not visible before its synthesizer.
struct Loaded {
    std::shared_ptr<TarnTtsModelStore> store;
    std::shared_ptr<const TarnTtsSynthesizer> synthesizer;
};

// The prompt as the synthesizer reads it: one channel of 32-bit floats at 24 kHz.
std::vector<float> promptSamples(const fs::path& promptAudio) {
    // Building the format sits inside the try as well, so whatever is thrown by format.value() or
    // by reading the file reaches the caller as invalidPromptAudio with the path.
    try {
        const auto format = platform::avfoundation::AVAudioFormat::make(
            platform::avfoundation::AVAudioCommonFormat::pcmFormatFloat32,
            static_cast<double>(TarnTtsConstants::melSampleRate), 1, false);
        return AudioConverter(format.value(), false).resampleAudioFile(promptAudio.string());
    } catch (...) {
        throw TarnTtsError::invalidPromptAudio("cannot load " + promptAudio.string() + ": " +
                                               platform::foundation::localizedDescription(std::current_exception()));
    }
}

}  // namespace

TarnTtsManager::TarnTtsManager(std::optional<fs::path> directory, std::string variant,
                               std::optional<MLComputeUnits> computeUnitsOverride)
    : logger_(LogCategory::tarnTtsManager),
      directory_(std::move(directory)),
      variant_(std::move(variant)),
      computeUnitsOverride_(computeUnitsOverride) {}

std::unique_ptr<TarnTtsManager> TarnTtsManager::downloadAndCreate(std::optional<fs::path> cacheDirectory,
                                                                  std::string variant,
                                                                  std::optional<MLComputeUnits> computeUnitsOverride,
                                                                  std::stop_token stop) {
    auto manager = std::make_unique<TarnTtsManager>(std::move(cacheDirectory), std::move(variant), computeUnitsOverride);
    // If this throws, the unique_ptr destroys the manager and the caller gets only the error.
    manager->initialize({}, std::move(stop));
    return manager;
}

bool TarnTtsManager::isAvailable() const {
    std::lock_guard lock(mutex_);
    return synthesizer_ != nullptr;
}

void TarnTtsManager::initialize(const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    const bool loaded = modelsLoad_.run(
        lock, stop, [&] { return synthesizer_ != nullptr; },
        [&] {
            // Each attempt makes a new store: when loading throws, it is dropped and store_ and
            // synthesizer_ keep their former values.
            auto store = std::make_shared<TarnTtsModelStore>(directory_, variant_, computeUnitsOverride_);
            store->loadIfNeeded(progressHandler, stop);
            auto synthesizer =
                std::make_shared<const TarnTtsSynthesizer>(AppLogger(LogCategory::tarnTtsSynthesizer), store);
            return Loaded{std::move(store), std::move(synthesizer)};
        },
        [&](Loaded made) {
            store_ = std::move(made.store);
            synthesizer_ = std::move(made.synthesizer);
        });
    // run() returns with the lock held; it is released before logging, so a slow log does not
    // block other callers.
    lock.unlock();
    if (loaded) logger_.info("TarnTTS ready (variant: " + variant_ + ")");
}

TarnTtsSynthesisResult TarnTtsManager::synthesize(std::string_view text, const fs::path& promptAudio,
                                                  std::string_view promptText, float speed, std::uint64_t seed) {
    // Checked before the converter is made, so a call without models fails at once instead of
    // paying for the lexicon first.
    if (!modelStore()) throw TarnTtsError::notInitialized();
    const auto g2p = englishG2p();
    const std::string textPhonemes = g2p->phonemize(text);
    const std::string promptPhonemes = g2p->phonemize(promptText);
    std::vector<std::int64_t> promptIds;
    // The text comes first here and the prompt first in speak(); both id lists have the same type,
    // so swapped arguments would compile unnoticed.
    const auto textIds = phonemeIds(textPhonemes, promptPhonemes, promptIds);
    return speak(promptIds, textIds, promptAudio, speed, seed);
}

TarnTtsSynthesisResult TarnTtsManager::synthesizePhonemes(std::string_view phonemes, const fs::path& promptAudio,
                                                          std::string_view promptPhonemes, float speed,
                                                          std::uint64_t seed) {
    if (!modelStore()) throw TarnTtsError::notInitialized();
    std::vector<std::int64_t> promptIds;
    const auto textIds = phonemeIds(phonemes, promptPhonemes, promptIds);
    return speak(promptIds, textIds, promptAudio, speed, seed);
}

TarnTtsSynthesisResult TarnTtsManager::synthesizeTokenIds(const std::vector<std::int64_t>& tokenIds,
                                                          const fs::path& promptAudio,
                                                          const std::vector<std::int64_t>& promptTokenIds, float speed,
                                                          std::uint64_t seed) {
    // The ids change places, since speak() takes the prompt's first. It also does the readiness
    // check, so none is needed here.
    return speak(promptTokenIds, tokenIds, promptAudio, speed, seed);
}

void TarnTtsManager::cleanup() {
    std::shared_ptr<TarnTtsModelStore> store;
    {
        std::lock_guard lock(mutex_);
        // Moving leaves store_ null, so a second cleanup() finds nothing to unload.
        store = std::move(store_);
        synthesizer_.reset();
    }
    // Runs after mutex_ is released, on the local reference; the store locks its own mutex, and
    // other calls on the manager need not wait for the unloading.
    if (store) store->unload();
}

std::shared_ptr<TarnTtsModelStore> TarnTtsManager::modelStore() const {
    std::lock_guard lock(mutex_);
    return store_;
}

std::shared_ptr<const TarnTtsG2p> TarnTtsManager::g2p() const {
    std::lock_guard lock(mutex_);
    return g2p_;
}

std::shared_ptr<const TarnTtsG2p> TarnTtsManager::englishG2p() {
    std::unique_lock lock(mutex_);
    // Reading and inflating the lexicon runs without the lock; the converter is kept only once
    // it is made.
    g2pLoad_.run(
        lock, {}, [&] { return g2p_ != nullptr; }, [] { return std::make_shared<const TarnTtsG2p>(); },
        [&](std::shared_ptr<const TarnTtsG2p> made) { g2p_ = std::move(made); });
    // The lock is held again here, and cleanup() does not reset g2p_, so the pointer is not null.
    return g2p_;
}

std::vector<std::int64_t> TarnTtsManager::phonemeIds(std::string_view phonemes, std::string_view promptPhonemes,
                                                     std::vector<std::int64_t>& promptIds) const {
    const auto store = modelStore();
    if (!store) throw TarnTtsError::notInitialized();
    // This is a copy of the tokenizer, so a cleanup() between the two conversions cannot take it
    // away.
    const TarnTtsTokenizer tokenizer = store->tokenizer();
    auto textIds = tokenizer.tokenIds(phonemes);
    promptIds = tokenizer.tokenIds(promptPhonemes);
    return textIds;
}

TarnTtsSynthesisResult TarnTtsManager::speak(const std::vector<std::int64_t>& promptIds,
                                             const std::vector<std::int64_t>& textIds, const fs::path& promptAudio,
                                             float speed, std::uint64_t seed) const {
    std::shared_ptr<const TarnTtsSynthesizer> synthesizer;
    {
        std::lock_guard lock(mutex_);
        synthesizer = synthesizer_;
    }
    // Tested before the recording is read, so a manager without models does no file work. The
    // local reference keeps the synthesizer alive if cleanup() runs meanwhile.
    if (!synthesizer) throw TarnTtsError::notInitialized();
    const std::vector<float> samples = promptSamples(promptAudio);
    return synthesizer->synthesize(promptIds, textIds, samples, speed, seed);
}

}  // namespace aurivox
