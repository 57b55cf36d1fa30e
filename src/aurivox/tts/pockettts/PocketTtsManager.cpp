/*
 * Checks that the engine is initialized, settles which voice a call uses, and hands the work to
 * the synthesizer with this manager's store bound around the call. Calls with a voice name pass
 * through voiceForCall(), calls with voice data through requireInitialized(); both read the flag
 * under the lock and release it before any synthesis starts. The shorter entry points build on the
 * fuller ones: plain synthesis takes the audio of the detailed result, and writing to a file goes
 * through plain synthesis. Cloning skips the check and goes to the store, while saving and loading
 * cloned voices use the voice cloner alone.
 */
#include "aurivox/tts/pockettts/PocketTtsManager.h"

#include <string_view>
#include <utility>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerContext.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerSession.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerUtterance.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsVoiceCloner.h"
#include "platform/foundation/FileIO.h"

namespace aurivox {

namespace {

using platform::foundation::FileIO;

}  // namespace

// The members are initialized in the order the class declares them, so the store is built before
// defaultVoice_ and language_. The language goes to both the store, which needs it for its pack,
// and language_, which is passed with each synthesis call; the two must stay the same.
PocketTtsManager::PocketTtsManager(std::string defaultVoice, PocketTtsLanguage language,
                                   std::optional<std::filesystem::path> directory, PocketTtsPrecision precision,
                                   PocketTtsModelPlacement placement, PocketTtsComputeUnits computeUnits)
    : logger_("PocketTtsManager"),
      store_(language, std::move(directory), precision, placement, std::move(computeUnits)),
      defaultVoice_(std::move(defaultVoice)),
      language_(language) {}

bool PocketTtsManager::isAvailable() const {
    std::lock_guard lock(mutex_);
    return isInitialized_;
}

void PocketTtsManager::initialize(std::stop_token stop) {
    // Runs before the lock is taken, so isAvailable() and other calls need not wait for a long
    // fetch. If it throws, the lines below are skipped. The flag is set when loading ends, so a
    // cleanup() made during the load is overridden by it.
    store_.loadIfNeeded(std::move(stop));
    {
        std::lock_guard lock(mutex_);
        isInitialized_ = true;
    }
    logger_.notice("PocketTtsManager initialized");
}

// The check for calls that bring their own voice data and so have no use for the default voice.
void PocketTtsManager::requireInitialized() const {
    std::lock_guard lock(mutex_);
    if (!isInitialized_) throw PocketTTSError::modelNotFound("PocketTTS model not initialized");
}

// Tests the flag and reads the default voice under one lock, so both belong to the same moment.
// The name is returned as a copy, which a later setDefaultVoice() cannot change under a running
// call. An empty string counts as a given voice; only a missing one selects the default.
std::string PocketTtsManager::voiceForCall(const std::optional<std::string>& voice) const {
    std::lock_guard lock(mutex_);
    if (!isInitialized_) throw PocketTTSError::modelNotFound("PocketTTS model not initialized");
    return voice ? *voice : defaultVoice_;
}

std::vector<std::uint8_t> PocketTtsManager::synthesize(const std::string& text, const std::optional<std::string>& voice,
                                                       float temperature, bool deEss, std::int64_t maxTokensPerChunk,
                                                       std::stop_token stop) {
    // The detailed result is a temporary, so its audio is moved out rather than copied; the
    // samples are dropped with the rest.
    return synthesizeDetailed(text, voice, temperature, deEss, maxTokensPerChunk, std::move(stop)).audio;
}

std::vector<std::uint8_t> PocketTtsManager::synthesize(const std::string& text, const PocketTtsVoiceData& voiceData,
                                                       float temperature, bool deEss, std::int64_t maxTokensPerChunk,
                                                       std::stop_token stop) {
    requireInitialized();
    return PocketTtsSynthesizer::withModelStore(store_, [&] {
               // The empty optional is the seed. The whole-utterance and streaming calls pass
               // none; only makeSession() lets the caller choose one.
               return PocketTtsSynthesizer::synthesize(text, voiceData, temperature, std::nullopt, deEss,
                                                       maxTokensPerChunk, language_, std::move(stop));
           })
        .audio;
}

PocketTtsSynthesizer::SynthesisResult PocketTtsManager::synthesizeDetailed(const std::string& text,
                                                                           const std::optional<std::string>& voice,
                                                                           float temperature, bool deEss,
                                                                           std::int64_t maxTokensPerChunk,
                                                                           std::stop_token stop) {
    // Must come before the store is bound: an uninitialized manager throws here, and the
    // synthesizer is never reached.
    const std::string name = voiceForCall(voice);
    return PocketTtsSynthesizer::withModelStore(store_, [&] {
        return PocketTtsSynthesizer::synthesize(text, name, temperature, std::nullopt, deEss, maxTokensPerChunk,
                                                language_, std::move(stop));
    });
}

std::shared_ptr<PocketTtsManager::FrameStream> PocketTtsManager::synthesizeStreaming(
    const std::string& text, const std::optional<std::string>& voice, float temperature,
    std::int64_t maxTokensPerChunk, std::stop_token stop) {
    // The stream is created inside the binding but returned to the caller, who reads it after the
    // binding has ended.
    const std::string name = voiceForCall(voice);
    return PocketTtsSynthesizer::withModelStore(store_, [&] {
        return PocketTtsSynthesizer::synthesizeStreaming(text, name, temperature, std::nullopt, maxTokensPerChunk,
                                                         language_, std::move(stop));
    });
}

std::shared_ptr<PocketTtsManager::FrameStream> PocketTtsManager::synthesizeStreaming(
    const std::string& text, const PocketTtsVoiceData& voiceData, float temperature, std::int64_t maxTokensPerChunk,
    std::stop_token stop) {
    requireInitialized();
    return PocketTtsSynthesizer::withModelStore(store_, [&] {
        return PocketTtsSynthesizer::synthesizeStreaming(text, voiceData, temperature, std::nullopt,
                                                         maxTokensPerChunk, language_, std::move(stop));
    });
}

std::shared_ptr<PocketTtsSession> PocketTtsManager::makeSession(const std::optional<std::string>& voice,
                                                                float temperature, std::optional<std::uint64_t> seed) {
    const std::string name = voiceForCall(voice);
    // A session is built from voice data, so the name is resolved through the store first. A
    // failure to find or load the voice is thrown here, before a session exists.
    const PocketTtsVoiceData voiceData = store_.voiceData(name);
    return PocketTtsSynthesizer::withModelStore(
        store_, [&] { return PocketTtsSynthesizer::makeSession(voiceData, temperature, seed, language_); });
}

std::shared_ptr<PocketTtsSession> PocketTtsManager::makeSession(const PocketTtsVoiceData& voiceData,
                                                                float temperature, std::optional<std::uint64_t> seed) {
    requireInitialized();
    return PocketTtsSynthesizer::withModelStore(
        store_, [&] { return PocketTtsSynthesizer::makeSession(voiceData, temperature, seed, language_); });
}

void PocketTtsManager::synthesizeToFile(const std::string& text, const std::filesystem::path& output,
                                        const std::optional<std::string>& voice, float temperature, bool deEss,
                                        std::int64_t maxTokensPerChunk, std::stop_token stop) {
    // The whole utterance is in memory before the output path is touched, so a failed synthesis
    // leaves the file system alone. An early stop is no failure: the shortened audio is written.
    const auto audio = synthesize(text, voice, temperature, deEss, maxTokensPerChunk, std::move(stop));
    // The writer takes text, so the bytes are viewed as characters; the length is passed along,
    // and zero bytes in the audio do not cut it short.
    FileIO::writeAtomically(output, std::string_view(reinterpret_cast<const char*>(audio.data()), audio.size()));
    logger_.notice("Saved synthesized audio to: " + output.filename().string());
}

void PocketTtsManager::setDefaultVoice(std::string voice) {
    std::lock_guard lock(mutex_);
    defaultVoice_ = std::move(voice);
}

// Calls already past their check run on to their end; only later ones are refused, until
// initialize() is called again.
void PocketTtsManager::cleanup() {
    std::lock_guard lock(mutex_);
    isInitialized_ = false;
}

bool PocketTtsManager::isVoiceCloningAvailable() const { return store_.isMimiEncoderAvailable(); }

PocketTtsVoiceData PocketTtsManager::cloneVoice(const std::filesystem::path& recording, std::stop_token stop) {
    // The encoder must be in place before the store clones. The stop token reaches only this step,
    // not the cloning that follows.
    store_.loadMimiEncoderIfNeeded(std::move(stop));
    return store_.cloneVoice(recording);
}

PocketTtsVoiceData PocketTtsManager::cloneVoice(const std::vector<float>& samples, std::stop_token stop) {
    store_.loadMimiEncoderIfNeeded(std::move(stop));
    return store_.cloneVoice(samples);
}

void PocketTtsManager::saveClonedVoice(const PocketTtsVoiceData& voice, const std::filesystem::path& file) const {
    PocketTtsVoiceCloner::saveVoice(voice, file);
}

PocketTtsVoiceData PocketTtsManager::cloneVoiceToFile(const std::filesystem::path& recording,
                                                      const std::filesystem::path& file, std::stop_token stop) {
    // Saving comes after cloning has succeeded, so a failed clone writes no file.
    PocketTtsVoiceData voice = cloneVoice(recording, std::move(stop));
    PocketTtsVoiceCloner::saveVoice(voice, file);
    return voice;
}

PocketTtsVoiceData PocketTtsManager::loadClonedVoice(const std::filesystem::path& file) const {
    return PocketTtsVoiceCloner::loadVoice(file);
}

}  // namespace aurivox
