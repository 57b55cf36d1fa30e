/*
 * Puts a lazily loaded, shared set of models in front of the synthesizer. Both synthesize()
 * overloads end in the long one, which takes a snapshot of the models, calls initialize() when
 * there is none, and runs a synthesizer on that snapshot without holding the mutex. Only
 * loadedModels() and initialize() touch the guarded pointer.
 */
#include "aurivox/tts/chatterbox/multilingual/ChatterboxManager.h"

#include <algorithm>
#include <optional>

#include "aurivox/diarizer/offline/detail/Formatted.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/multilingual/ChatterboxSynthesizer.h"

namespace aurivox {

namespace C = ChatterboxConstants;

const AppLogger& ChatterboxManager::logger() {
    static const AppLogger instance(LogCategory::chatterboxManager);
    return instance;
}

// Copies the pointer under the lock; the copy keeps the models alive for the caller after the lock
// is released.
std::shared_ptr<const ChatterboxModels> ChatterboxManager::loadedModels() const {
    std::lock_guard lock(mutex_);
    return models_;
}

void ChatterboxManager::initialize(const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // The loading step builds its result apart from models_, and only the last step stores it, so
    // a load that throws leaves the pointer as it was.
    const bool loaded = load_.run(
        lock, stop, [&] { return models_ != nullptr; },
        [&] { return std::make_shared<const ChatterboxModels>(ChatterboxModels::load(std::nullopt, progressHandler, stop)); },
        [&](std::shared_ptr<const ChatterboxModels> models) { models_ = std::move(models); });
    lock.unlock();
    if (loaded) logger().info("Chatterbox Multilingual models ready");
}

ChatterboxManager::Audio ChatterboxManager::synthesize(std::string_view text, std::string_view language,
                                                       float cfgWeight, float temperature, float repetitionPenalty,
                                                       float minP, float topP, std::uint64_t seed,
                                                       std::stop_token stop) {
    auto models = loadedModels();
    if (!models) {
        initialize({}, stop);
        models = loadedModels();
    }
    if (!models) throw ChatterboxError::processingFailed("models unavailable");

    const ChatterboxSynthesizer synthesizer(models);
    auto result =
        synthesizer.synthesize(text, language, cfgWeight, temperature, repetitionPenalty, minP, topP, seed, stop);

    const auto milliseconds = [](double seconds) { return static_cast<long long>(seconds * 1000.0); };
    // Reads the sample count before the samples are moved out below. Decode time is divided by all
    // drawn tokens, a stop token included, so 2 s over 50 draws logs 40.0ms/token; the lower bound
    // of 1 keeps the divisor from being zero.
    logger().info(detail::formatted(
        "Synthesized %.2fs (%lld tokens): prefill %lldms, decode %.1fms/token, flow %lldms, vocoder %lldms",
        static_cast<double>(result.samples.size()) / static_cast<double>(C::sampleRate),
        static_cast<long long>(result.speechTokenCount), milliseconds(result.prefillSeconds),
        result.decodeSeconds * 1000.0 / static_cast<double>(std::max<std::int64_t>(result.decodedTokenCount, 1)),
        milliseconds(result.flowSeconds), milliseconds(result.vocoderSeconds)));

    Audio audio;
    audio.samples = std::move(result.samples);
    return audio;
}

ChatterboxManager::Audio ChatterboxManager::synthesize(std::string_view text, std::string_view language,
                                                       std::uint64_t seed, std::stop_token stop) {
    return synthesize(text, language, C::cfgWeight, C::temperature, C::repetitionPenalty, C::minP, C::topP, seed,
                      std::move(stop));
}

}  // namespace aurivox
