/*
 * Keeps one shared set of models and runs each synthesis on a local reference to it. A call first
 * takes a snapshot of the pointer under the mutex, loads through the shared load if there is none,
 * and then works without the lock. The timings returned by the synthesizer go into one log line
 * before the samples are handed to the caller.
 */
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispManager.h"

#include <algorithm>
#include <optional>
#include <string>

#include "aurivox/diarizer/offline/detail/Formatted.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispSynthesizer.h"
#include "platform/foundation/CancellationError.h"

namespace aurivox {

// The static is built on the first call, and the language makes that initialisation thread-safe.
const AppLogger& ChatterboxWispManager::logger() {
    static const AppLogger instance(LogCategory::chatterboxWispManager);
    return instance;
}

std::shared_ptr<const ChatterboxWispModels> ChatterboxWispManager::loadedModels() const {
    std::lock_guard lock(mutex_);
    // The returned copy shares ownership, so the models outlive the lock for as long as the caller
    // holds it.
    return models_;
}

void ChatterboxWispManager::initialize(const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    // The lock is passed on by reference so that the shared load can release it around the slow
    // second callback. The first callback tests for loaded models and the third stores the new
    // ones.
    std::unique_lock lock(mutex_);
    const bool loaded = load_.run(
        lock, stop, [&] { return models_ != nullptr; },
        [&] {
            return std::make_shared<const ChatterboxWispModels>(
                ChatterboxWispModels::load(std::nullopt, outputCapacity_, progressHandler, stop));
        },
        [&](std::shared_ptr<const ChatterboxWispModels> models) { models_ = std::move(models); });
    lock.unlock();
    // Only a call for which run returned true logs the ready line.
    if (!loaded) return;

    logger().info("Chatterbox Wisp models ready (" + std::string(outputCapacity_.rawValue()) + " capacity)");
}

ChatterboxWispManager::Audio ChatterboxWispManager::synthesize(std::string_view text, float temperature,
                                                               std::int64_t topK, float topP, float repetitionPenalty,
                                                               std::uint64_t seed, std::stop_token stop) {
    auto models = loadedModels();
    if (!models) {
        initialize({}, stop);
        models = loadedModels();
    }
    if (!models) throw ChatterboxError::processingFailed("models unavailable");

    const ChatterboxWispSynthesizer synthesizer(models);
    auto result = synthesizer.synthesize(text, temperature, topK, topP, repetitionPenalty, seed, stop);

    const auto milliseconds = [](double seconds) { return static_cast<long long>(seconds * 1000.0); };
    // 48,000 samples are reported as 2.00s, and 0.5 s over 25 decode steps as 20.0ms/token. The
    // floor of one step avoids a division by zero, and the other times are cut to whole
    // milliseconds.
    logger().info(detail::formatted(
        "Synthesized %.2fs (%lld tokens): prefill %lldms, decode %.1fms/token, flow %lldms, vocoder %lldms",
        static_cast<double>(result.samples.size()) / static_cast<double>(ChatterboxWispConstants::sampleRate),
        static_cast<long long>(result.tokenCount), milliseconds(result.prefillSeconds),
        result.decodeSeconds * 1000.0 / static_cast<double>(std::max<std::int64_t>(result.decodeSteps, 1)),
        milliseconds(result.flowSeconds), milliseconds(result.vocoderSeconds)));

    Audio audio;
    // The samples are moved only now because the log line above still reads their count.
    audio.samples = std::move(result.samples);
    return audio;
}

ChatterboxWispManager::Audio ChatterboxWispManager::synthesize(std::string_view text, std::uint64_t seed,
                                                               std::stop_token stop) {
    namespace W = ChatterboxWispConstants;
    return synthesize(text, W::temperature, W::topK, W::topP, W::repetitionPenalty, seed, std::move(stop));
}

}  // namespace aurivox
