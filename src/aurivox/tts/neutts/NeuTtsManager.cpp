/*
 * Hands out a lazily loaded, shared model set and runs each synthesis on it. The models_ pointer
 * is read and replaced under mutex_, and every synthesis works on its own copy of the pointer, so
 * the lock is held only for the copy. Loading goes through load_, which receives the lock, a check
 * for an existing set, the load itself and the step that stores its result.
 */
#include "aurivox/tts/neutts/NeuTtsManager.h"

#include <algorithm>
#include <optional>

#include "aurivox/diarizer/offline/detail/Formatted.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/tts/neutts/NeuTtsSynthesizer.h"

namespace aurivox {

const AppLogger& NeuTtsManager::logger() {
    static const AppLogger instance(LogCategory::neuTtsManager);
    return instance;
}

std::shared_ptr<const NeuTtsModels> NeuTtsManager::loadedModels() const {
    std::lock_guard lock(mutex_);
    return models_;
}

void NeuTtsManager::initialize(const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    const bool loaded = load_.run(
        lock, stop, [&] { return models_ != nullptr; },
        [&] { return std::make_shared<const NeuTtsModels>(NeuTtsModels::load(std::nullopt, progressHandler, stop)); },
        [&](std::shared_ptr<const NeuTtsModels> models) { models_ = std::move(models); });
    // Released first so that logging does not hold up callers waiting for the mutex.
    lock.unlock();
    if (loaded) logger().info("NeuTTS-Vel models ready");
}

NeuTtsManager::Audio NeuTtsManager::synthesize(std::string_view text, std::string_view speaker,
                                               std::string_view emotion, float temperature, std::int64_t topK,
                                               std::uint64_t seed, std::stop_token stop) {
    // This copy keeps the model set alive until the synthesis returns.
    auto models = loadedModels();
    while (!models) {  // a load another caller stopped leaves this one to load
        initialize({}, stop);
        models = loadedModels();
    }

    const NeuTtsSynthesizer synthesizer(models);
    auto result = synthesizer.synthesize(text, speaker, emotion, temperature, topK, seed);

    // The cast drops the fraction: 0.0129 s is logged as 12 ms.
    const auto milliseconds = [](double seconds) { return static_cast<long long>(seconds * 1000.0); };
    logger().info(detail::formatted(
        "Synthesized %.2fs (%lld codes): prefill %lldms, decode %.1fms/token, codec %lldms",
        static_cast<double>(result.samples.size()) / static_cast<double>(NeuTtsConstants::sampleRate),
        static_cast<long long>(result.codeCount), milliseconds(result.prefillSeconds),
        result.decodeSeconds * 1000.0 / static_cast<double>(std::max<std::int64_t>(result.decodedTokens, 1)),
        milliseconds(result.codecSeconds)));

    Audio audio;
    audio.samples = std::move(result.samples);
    return audio;
}

}  // namespace aurivox
